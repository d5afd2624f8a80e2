/*
 * Checks the window sizing steps on SDL's dummy video driver, deriving each expected size from the
 * bounds and modes SDL reports instead of from fixed numbers. DummyVideo starts and stops the
 * video subsystem around one test. lines() copies every line a ConsoleLog still holds, from
 * first_line up to next_line. Windowed sizes are cut to the usable bounds less 4 pixels of width
 * and 40 of height. Full screen sizes go to the desktop mode or to SDL's closest mode.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "video_api/window_sizing.h"

namespace vb {
namespace {

// SDL video on its dummy driver, which reports one display.
struct DummyVideo {
  bool ok = false;
  DummyVideo() {
    // The driver is chosen through the environment before the subsystem starts; the 1 overwrites
    // any value already set.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  ~DummyVideo() {
    // Only a subsystem that actually started is shut down.
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::vector<std::string> lines(const ConsoleLog& log) {
  std::vector<std::string> result;
  for (std::uint64_t n = log.first_line; n < log.next_line; ++n) result.emplace_back(log.line(n));
  return result;
}

TEST(WindowSizing, DisplayIndexOutOfRangeIsResetToTheFirst) {
  DummyVideo video;
  ASSERT_TRUE(video.ok);
  const int displays = SDL_GetNumVideoDisplays();
  ASSERT_GE(displays, 1);
  SharedSettings settings;
  ConsoleLog log;
  EXPECT_EQ(check_display_index(settings, log), 0);
  EXPECT_TRUE(lines(log).empty());
  // The display count is the first index out of range.
  settings.borrow_exclusive()->r_display_index = static_cast<std::uint32_t>(displays);
  EXPECT_EQ(check_display_index(settings, log), 0);
  EXPECT_EQ(settings.borrow()->r_display_index, 0u);
  EXPECT_EQ(lines(log), std::vector<std::string>{"Specified display index is out of bounds. Use display #0."});
}

TEST(WindowSizing, WindowedSizesAreCutToTheUsableBounds) {
  DummyVideo video;
  ASSERT_TRUE(video.ok);
  SDL_Rect bounds{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &bounds), 0);
  // Each axis is limited on its own, so a huge width leaves an acceptable height alone and the
  // other way round.
  const auto limit_w = static_cast<std::uint32_t>(bounds.w - 4);
  const auto limit_h = static_cast<std::uint32_t>(bounds.h - 40);
  struct Case {
    PixelSize requested, expected;
  };
  const Case cases[] = {
      {{320, 200}, {320, 200}},
      {{100000, 200}, {limit_w, 200}},
      {{320, 100000}, {320, limit_h}},
      {{0, 0}, {limit_w, limit_h}},      // no size asked: the whole usable area
      {{319, 600}, {limit_w, limit_h}},  // too small to count as a size
  };
  for (const Case& c : cases) {
    ConsoleLog log;
    PixelSize size = c.requested;
    get_usable_display_bounds(size, 0, log);
    EXPECT_EQ(size, c.expected) << c.requested.width << "x" << c.requested.height;
    // Every run logs exactly the bounds line and nothing else.
    EXPECT_EQ(lines(log), std::vector<std::string>{"Usable display bounds are " + std::to_string(bounds.w) + "x" +
                                                   std::to_string(bounds.h) + "."});
  }
  ConsoleLog log;
  PixelSize size{640, 480};
  get_usable_display_bounds(size, 99, log);  // no such display
  // Failed bounds give 320 x 200 regardless of the 640 x 480 asked.
  EXPECT_EQ(size, (PixelSize{320, 200}));
  EXPECT_EQ(lines(log), std::vector<std::string>{"Failed to get display usable bounds!"});
}

TEST(WindowSizing, FullscreenTakesTheClosestModeOrTheDesktop) {
  DummyVideo video;
  ASSERT_TRUE(video.ok);
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  const std::string desktop_text = std::to_string(desktop.w) + "x" + std::to_string(desktop.h) + ".";
  {
    ConsoleLog log;
    PixelSize size{0, 0};
    choose_fullscreen_mode(size, 0, log);
    EXPECT_EQ(size, (PixelSize{static_cast<std::uint32_t>(desktop.w), static_cast<std::uint32_t>(desktop.h)}));
    EXPECT_EQ(lines(log), std::vector<std::string>{"Use desktop display mode with resolution " + desktop_text});
  }
  {
    ConsoleLog log;
    // Unlike 0 x 0, 320 x 200 counts as a request, so SDL's closest mode is searched. Only the
    // line's prefix is checked, because the mode found depends on the driver.
    PixelSize size{320, 200};
    choose_fullscreen_mode(size, 0, log);
    EXPECT_EQ(lines(log).size(), 1u);
    EXPECT_EQ(lines(log)[0].rfind("Found closest display mode with resolution ", 0), 0u);
  }
  {
    ConsoleLog log;
    PixelSize size{640, 480};
    // No display 99 exists, so no mode is found and the request stays as it was.
    choose_fullscreen_mode(size, 99, log);
    EXPECT_EQ(size, (PixelSize{640, 480}));
    EXPECT_EQ(lines(log), std::vector<std::string>{"Failed to find closest video mode!"});
  }
}

TEST(WindowSizing, PlanLogsTheChosenSize) {
  DummyVideo video;
  ASSERT_TRUE(video.ok);
  SharedSettings settings;
  {
    auto values = settings.borrow_exclusive();
    values->r_fullscreen = false;
    values->r_screen_width = 400;
    values->r_screen_height = 300;
  }
  ConsoleLog log;
  // The windowed plan keeps 400 x 300, relying on the dummy display being larger than 404 x 340.
  const GameWindowPlan plan = plan_game_window(settings, log);
  EXPECT_FALSE(plan.fullscreen);
  EXPECT_EQ(plan.size, (PixelSize{400, 300}));
  EXPECT_EQ(lines(log).back(), "Creating a window with size 400x300.");
}

}  // namespace
}  // namespace vb
