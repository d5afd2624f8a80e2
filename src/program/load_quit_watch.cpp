#include "program/load_quit_watch.h"

#include <SDL.h>

#include <array>

#include "data/console_log.h"

namespace vb {

bool quit_requested_during_load(LoadQuitWatch& watch) {
  constexpr std::uint64_t kPollIntervalMs = 10;
  const std::uint64_t now = SDL_GetTicks64();
  if (watch.last_poll_ms != 0 && now - watch.last_poll_ms < kPollIntervalMs) return false;
  watch.last_poll_ms = now;
  // Pumping turns a SIGINT into a queued quit request.
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_QUIT)) {
    console_log_line(watch.log, "Quit is requested - abort level loading");
    return true;
  }
  // Closing the only window also queues a quit request; the close is looked for among the first
  // window events for a window system that does not.
  std::array<SDL_Event, 64> events;
  const int count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_PEEKEVENT, SDL_WINDOWEVENT,
                                   SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i) {
    if (events[static_cast<std::size_t>(i)].window.event == SDL_WINDOWEVENT_CLOSE) {
      console_log_line(watch.log, "Closing is requested - abort level loading");
      return true;
    }
  }
  return false;
}

}  // namespace vb
