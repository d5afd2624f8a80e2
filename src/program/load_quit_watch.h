#pragma once

#include <cstdint>

#include "host/quit_request.h"

namespace vb {

struct ConsoleLog;

// The quit watch of the level loads: whether the player has asked to quit (SIGINT, the
// window's close button) since the events were last handled. The request is only looked at,
// not taken, so that the main loop quits on it afterwards as it does from the menu; each
// finding is logged. The window's events are pumped at most every few milliseconds; between
// two pumps the answer is no.
struct LoadQuitWatch {
  ConsoleLog& log;
  std::uint64_t last_poll_ms = 0;  // SDL_GetTicks64 of the last pump
};

bool quit_requested_during_load(LoadQuitWatch& watch);

// The request waiting in SDL's queue, looked at (and the events pumped) at most every few
// milliseconds: none between two looks. `last_poll_ms` keeps the time of the last look.
QuitRequest throttled_quit_request(std::uint64_t& last_poll_ms);

}  // namespace vb
