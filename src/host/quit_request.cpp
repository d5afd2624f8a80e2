#include "host/quit_request.h"

#include <SDL.h>

#include <vector>

namespace vb {

bool quit_request_pending() {
  // Pumped so that a SIGINT or a close that has not reached the queue yet counts too.
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_QUIT) == SDL_TRUE) return true;
  // Without a buffer SDL counts every match; the queue is bounded, and so is this copy.
  const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  if (count <= 0) return false;
  std::vector<SDL_Event> events(static_cast<std::size_t>(count));
  const int taken = SDL_PeepEvents(events.data(), count, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < taken; ++i) {
    if (events[static_cast<std::size_t>(i)].window.event == SDL_WINDOWEVENT_CLOSE) return true;
  }
  return false;
}

}  // namespace vb
