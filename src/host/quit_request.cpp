#include "host/quit_request.h"

#include <SDL.h>

#include <vector>

namespace vb {

QuitRequest pending_quit_request() {
  // Pumped so that a SIGINT or a close that has not reached the queue yet counts too.
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_QUIT) == SDL_TRUE) return QuitRequest::quit;
  // Without a buffer SDL counts every match; the queue is bounded, and so is this copy.
  const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  if (count <= 0) return QuitRequest::none;
  std::vector<SDL_Event> events(static_cast<std::size_t>(count));
  const int taken = SDL_PeepEvents(events.data(), count, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < taken; ++i) {
    if (events[static_cast<std::size_t>(i)].window.event == SDL_WINDOWEVENT_CLOSE) return QuitRequest::close;
  }
  return QuitRequest::none;
}

}  // namespace vb
