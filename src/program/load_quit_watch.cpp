/*
 * Rate-limits SDL quit checks during level loading and logs which kind of request was found.
 */
#include "program/load_quit_watch.h"

#include <SDL.h>

#include "data/console_log.h"

namespace vb {

QuitRequest throttled_quit_request(std::uint64_t& last_poll_ms) {
  constexpr std::uint64_t kPollIntervalMs = 10;
  const std::uint64_t now = SDL_GetTicks64();
  // A last_poll_ms of 0 means no look yet, so the first call always pumps; after that, e.g. a call
  // 4 ms after the last look returns none without pumping.
  if (last_poll_ms != 0 && now - last_poll_ms < kPollIntervalMs) return QuitRequest::none;
  last_poll_ms = now;
  return pending_quit_request();
}

bool quit_requested_during_load(LoadQuitWatch& watch) {
  switch (throttled_quit_request(watch.last_poll_ms)) {
    case QuitRequest::none: return false;
    case QuitRequest::quit: console_log_line(watch.log, "Quit is requested - abort level loading"); return true;
    case QuitRequest::close: console_log_line(watch.log, "Closing is requested - abort level loading"); return true;
  }
  return false;
}

}  // namespace vb
