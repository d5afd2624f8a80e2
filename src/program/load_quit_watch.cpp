#include "program/load_quit_watch.h"

#include <SDL.h>

#include "data/console_log.h"
#include "host/quit_request.h"

namespace vb {

bool quit_requested_during_load(LoadQuitWatch& watch) {
  constexpr std::uint64_t kPollIntervalMs = 10;
  const std::uint64_t now = SDL_GetTicks64();
  if (watch.last_poll_ms != 0 && now - watch.last_poll_ms < kPollIntervalMs) return false;
  watch.last_poll_ms = now;
  switch (pending_quit_request()) {
    case QuitRequest::none: return false;
    case QuitRequest::quit: console_log_line(watch.log, "Quit is requested - abort level loading"); return true;
    case QuitRequest::close: console_log_line(watch.log, "Closing is requested - abort level loading"); return true;
  }
  return false;
}

}  // namespace vb
