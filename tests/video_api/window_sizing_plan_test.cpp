/*
 * Runs the window sizing steps on SDL's offscreen driver, whose single 1024 x 768 display makes
 * every expected size a fixed number. check_display_index repairs the display index in the shared
 * settings. choose_fullscreen_mode and get_usable_display_bounds adjust a PixelSize in place.
 * plan_game_window reads the settings, runs those steps and logs the final size. Each step reports
 * through the fixture's ConsoleLog, which the tests read back with kept_lines.
 */
#include "video_api/window_sizing.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "data/log_lines.h"
#include "support/capture_output.h"

namespace vb {
namespace {

using test::kept_lines;
using ::testing::ElementsAre;

// SDL's offscreen driver: one display whose only mode, desktop mode and usable bounds are
// 1024 x 768, whatever machine the tests run on.
class WindowSizingPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A missing offscreen driver, or another driver chosen despite the hint, skips the test
    // instead of failing it, since the fixed 1024 x 768 numbers would not hold.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "SDL's offscreen video driver is not available";
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "offscreen") GTEST_SKIP() << "another video driver runs";
  }

  ConsoleLog log;
};

TEST_F(WindowSizingPlan, AnIndexOfNoDisplayFallsBackToTheFirstAndIsWrittenBack) {
  // Each out-of-range index, up to the largest unsigned value, is reset to 0, written back and
  // logged once, hence three lines below.
  for (const std::uint32_t index : {1u, 2u, 0xFFFFFFFFu}) {
    auto settings = std::make_shared<SharedSettings>();
    settings->borrow_exclusive()->r_display_index = index;
    EXPECT_EQ(check_display_index(*settings, log), 0);
    EXPECT_EQ(settings->borrow()->r_display_index, 0u);
  }
  EXPECT_EQ(kept_lines(log).size(), 3u);
  EXPECT_EQ(kept_lines(log).back(), "Specified display index is out of bounds. Use display #0.");

  SharedSettings valid;
  // A default SharedSettings holds a valid index, so no further line is logged.
  EXPECT_EQ(check_display_index(valid, log), 0);
  EXPECT_EQ(kept_lines(log).size(), 3u);
}

struct SizingCase {
  PixelSize request;
  PixelSize size;
  const char* line;
};

TEST_F(WindowSizingPlan, FullScreenTakesTheDesktopModeForASmallRequest) {
  // A width under 320 or a height under 200 counts as no request; 319 and 199 sit one below those
  // limits.
  for (const PixelSize request : {PixelSize{0, 0}, PixelSize{319, 768}, PixelSize{1024, 199}}) {
    PixelSize size = request;
    choose_fullscreen_mode(size, 0, log);
    EXPECT_EQ(size, (PixelSize{1024, 768}));
    EXPECT_EQ(kept_lines(log).back(), "Use desktop display mode with resolution 1024x768.");
  }
}

TEST_F(WindowSizingPlan, FullScreenTakesTheClosestModeSdlFindsForARequest) {
  SDL_DisplayMode wanted{};
  wanted.w = 1000;
  wanted.h = 700;
  SDL_DisplayMode closest{};
  // The expected size is taken from SDL itself, so this does not depend on which modes the driver
  // lists.
  ASSERT_NE(SDL_GetClosestDisplayMode(0, &wanted, &closest), nullptr);
  PixelSize size{1000, 700};
  choose_fullscreen_mode(size, 0, log);
  EXPECT_EQ(size, (PixelSize{static_cast<std::uint32_t>(closest.w), static_cast<std::uint32_t>(closest.h)}));
  EXPECT_EQ(kept_lines(log).back(), "Found closest display mode with resolution " + std::to_string(closest.w) + "x" +
                                        std::to_string(closest.h) + ".");
}

TEST_F(WindowSizingPlan, FullScreenKeepsTheRequestWhenSdlKnowsNoMode) {
  PixelSize size{1000, 700};
  // Display 7 does not exist here, so no mode is found and the request is left untouched.
  choose_fullscreen_mode(size, 7, log);
  EXPECT_EQ(size, (PixelSize{1000, 700}));
  EXPECT_THAT(kept_lines(log), ElementsAre("Failed to find closest video mode!"));
}

TEST_F(WindowSizingPlan, AWindowIsCutToTheUsableBoundsLessTheMarginsEachSideOnItsOwn) {
  // The limits are 1024 - 4 = 1020 and 768 - 40 = 728. A too-small request such as 300 x 1000
  // takes both limits, while 1280 x 720 is cut only in width.
  for (const SizingCase& c : {SizingCase{{0, 0}, {1020, 728}, ""}, SizingCase{{300, 1000}, {1020, 728}, ""},
                              SizingCase{{1280, 720}, {1020, 720}, ""}, SizingCase{{640, 2000}, {640, 728}, ""},
                              SizingCase{{640, 480}, {640, 480}, ""}}) {
    PixelSize size = c.request;
    get_usable_display_bounds(size, 0, log);
    EXPECT_EQ(size, c.size) << c.request.width << "x" << c.request.height;
    EXPECT_EQ(kept_lines(log).back(), "Usable display bounds are 1024x768.");
  }
}

TEST_F(WindowSizingPlan, UnknownBoundsGiveTheSmallestWindow) {
  PixelSize size{1280, 720};
  get_usable_display_bounds(size, 5, log);
  // Without bounds the size falls back to 320 x 200, whatever was asked.
  EXPECT_EQ(size, (PixelSize{320, 200}));
  EXPECT_THAT(kept_lines(log), ElementsAre("Failed to get display usable bounds!"));
}

TEST_F(WindowSizingPlan, ThePlanReadsTheSettingsAndEndsWithTheSizeLine) {
  SharedSettings settings;
  {
    auto write = settings.borrow_exclusive();
    write->r_fullscreen = false;
    write->r_screen_width = 800;
    write->r_screen_height = 600;
  }
  const GameWindowPlan plan = plan_game_window(settings, log);
  EXPECT_EQ(plan.size, (PixelSize{800, 600}));
  EXPECT_FALSE(plan.fullscreen);
  EXPECT_THAT(kept_lines(log),
              ElementsAre("Usable display bounds are 1024x768.", "Creating a window with size 800x600."));

  {
    auto write = settings.borrow_exclusive();
    write->r_fullscreen = true;
    // Width 0 is too small to count as a request, so full screen takes the desktop mode, 1024 x
    // 768.
    write->r_screen_width = 0;
  }
  EXPECT_TRUE(plan_game_window(settings, log).fullscreen);
  EXPECT_EQ(kept_lines(log).back(), "Creating a window with size 1024x768.");
}

}  // namespace
}  // namespace vb
