#include "host/quit_request.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "host_rig.h"

namespace vb {
namespace {

SDL_Event window_event(SDL_WindowEventID kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = kind;
  return event;
}

// A request is found behind any number of other events, and left on the queue for the main loop.
TEST(QuitRequest, IsFoundBehindOtherEventsAndStaysQueued) {
  test::SdlEventQueue queue;
  EXPECT_FALSE(quit_request_pending());
  for (const auto& [what, request] : test::quit_requests()) {
    SCOPED_TRACE(what);
    for (int i = 0; i < 300; ++i) {
      SDL_Event moved = window_event(SDL_WINDOWEVENT_MOVED);
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      ASSERT_EQ(SDL_PushEvent(&moved), 1);
      ASSERT_EQ(SDL_PushEvent(&key), 1);
    }
    EXPECT_FALSE(quit_request_pending());
    SDL_Event event = request;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_TRUE(quit_request_pending());
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 601);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

// Without SDL's event queue (a test's recorded cut-scene) nothing is pending.
TEST(QuitRequest, IsNeverPendingWithoutAnEventQueue) { EXPECT_FALSE(quit_request_pending()); }

}  // namespace
}  // namespace vb
