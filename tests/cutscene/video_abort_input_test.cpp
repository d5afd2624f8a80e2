/*
 * Checks poll_video_abort_input against single SDL events and against queues of them. A press of
 * Escape, Return or Space, a mouse press, a quit or a window close makes it return false and log
 * why. The other events tried leave it returning true. Quit and close are pushed back onto the
 * queue, so later polls and the main loop still see them.
 */
#include "cutscene/video_abort_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cutscene_fixture.h"
#include "data/console_log.h"
#include "support/capture_output.h"

namespace vb {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// These helpers build zero-filled events that set only the fields the poll reads.
SDL_Event key_down(SDL_Scancode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = key;
  return event;
}

SDL_Event of_type(std::uint32_t type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

SDL_Event window_event(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<std::uint8_t>(id);
  return event;
}

struct AbortCase {
  const char* name;
  SDL_Event event;
  // The expected return value: true keeps the playback going.
  bool go_on;
  const char* logged;  // "" for nothing
  // Whether the event is expected to be back in the queue afterwards.
  bool put_back;
};

TEST(VideoAbortInput, EndsOnTheEventsThatAbortAndPutsBackOnlyTheRequestsToClose) {
  const AbortCase cases[] = {
      {"escape", key_down(SDL_SCANCODE_ESCAPE), false, "A key was pressed - abort video playback", false},
      {"return", key_down(SDL_SCANCODE_RETURN), false, "A key was pressed - abort video playback", false},
      {"space", key_down(SDL_SCANCODE_SPACE), false, "A key was pressed - abort video playback", false},
      {"mouse", of_type(SDL_MOUSEBUTTONDOWN), false, "A mouse button was pushed - abort video playback", false},
      {"quit", of_type(SDL_QUIT), false, "Quit is requested - abort video playback", true},
      {"close", window_event(SDL_WINDOWEVENT_CLOSE), false, "Closing is requested - abort video playback", true},
      {"other key", key_down(SDL_SCANCODE_A), true, "", false},
      {"key release", of_type(SDL_KEYUP), true, "", false},
      {"mouse release", of_type(SDL_MOUSEBUTTONUP), true, "", false},
      {"window shown", window_event(SDL_WINDOWEVENT_SHOWN), true, "", false},
  };
  for (const AbortCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::SdlEvents events;
    ConsoleLog log;
    test::SdlEvents::push(c.event);
    test::CapturedStdout out;
    EXPECT_EQ(poll_video_abort_input(log), c.go_on);
    const std::vector<std::string> lines = test::split_lines(out.take());
    if (*c.logged == 0) {
      EXPECT_THAT(lines, IsEmpty());
    } else {
      EXPECT_THAT(lines, ElementsAre(c.logged));
    }
    if (c.put_back) {
      EXPECT_THAT(test::SdlEvents::waiting(), ElementsAre(c.event.type));
    } else {
      EXPECT_THAT(test::SdlEvents::waiting(), IsEmpty());
    }
  }
}

// The poll reads and drops the A key and the mouse motion, then stops at Space. The key release
// behind Space stays queued until the second poll takes it and returns true.
TEST(VideoAbortInput, DiscardsEventsBeforeTheOneThatAbortsAndLeavesThoseAfter) {
  test::SdlEvents events;
  ConsoleLog log;
  test::SdlEvents::push(key_down(SDL_SCANCODE_A));
  test::SdlEvents::push(of_type(SDL_MOUSEMOTION));
  test::SdlEvents::push(key_down(SDL_SCANCODE_SPACE));
  test::SdlEvents::push(of_type(SDL_KEYUP));
  test::CapturedStdout quiet;
  EXPECT_FALSE(poll_video_abort_input(log));
  EXPECT_THAT(test::SdlEvents::waiting(), ElementsAre(SDL_KEYUP));
  EXPECT_TRUE(poll_video_abort_input(log));
  EXPECT_THAT(test::SdlEvents::waiting(), IsEmpty());
}

TEST(VideoAbortInput, APutBackQuitIsSeenAgainByEveryLaterPoll) {
  test::SdlEvents events;
  ConsoleLog log;
  test::SdlEvents::push_quit();
  test::CapturedStdout out;
  // Each poll takes the quit, logs it and puts it back, so all three abort and write one line
  // each.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(poll_video_abort_input(log));
  EXPECT_EQ(test::split_lines(out.take()).size(), 3u);
  // The main loop's own polling sees it too.
  SDL_Event event;
  ASSERT_EQ(SDL_PollEvent(&event), 1);
  EXPECT_EQ(event.type, SDL_QUIT);
}

}  // namespace
}  // namespace vb
