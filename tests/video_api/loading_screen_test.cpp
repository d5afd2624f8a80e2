/*
 * Checks show_loading_screen. It clears the window to 0 0 0 0, loads MENU_W.BMP without a colour
 * key, and asks the picture's size and then the window's. It then draws the picture centred,
 * scaled by half of what would fit but never below 1, and presents. A missing or empty picture
 * skips only the drawing; the cleared window is still presented.
 */
#include "video_api/loading_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support_video/recording_backend.h"

namespace vb {
namespace {

using test::RecordingState;
using ::testing::ElementsAre;

// A window and picture size with the draw line the recording should note for them.
struct PlacementCase {
  PixelSize window;
  PixelSize picture;
  const char* draw;
};

class LoadingScreenPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(LoadingScreenPlacement, ClearsDrawsCentredAndPresents) {
  auto state = std::make_shared<RecordingState>();
  state->window_size = GetParam().window;
  // Only names in readable_pictures can be loaded, with the size given here.
  state->readable_pictures["MENU_W.BMP"] = GetParam().picture;
  VideoBackend backend = test::make_recording_backend(state);

  show_loading_screen(*backend.window, *backend.pictures);

  EXPECT_THAT(state->calls, ElementsAre("window.clear 0 0 0 0", "pictures.load_picture MENU_W.BMP",
                                        "pictures.get_picture_size MENU_W.BMP", "window.get_size",
                                        GetParam().draw, "window.present"));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LoadingScreenPlacement,
    ::testing::Values(
        // Half of what would fit: min(3, 2.25) x 0.5 = 1.125, drawn 720 x 540.
        PlacementCase{{1920, 1080}, {640, 480}, "pictures.draw_picture MENU_W.BMP 600 270 1.125"},
        PlacementCase{{2560, 1440}, {640, 480}, "pictures.draw_picture MENU_W.BMP 800 360 1.5"},
        // Never below the picture's own size.
        PlacementCase{{640, 480}, {640, 480}, "pictures.draw_picture MENU_W.BMP 0 0 1"},
        // Larger than the window: natural size, centred at negative coordinates.
        PlacementCase{{320, 200}, {640, 480}, "pictures.draw_picture MENU_W.BMP -160 -140 1"},
        // Odd sizes truncate towards zero, negative ones too.
        PlacementCase{{101, 51}, {200, 100}, "pictures.draw_picture MENU_W.BMP -49 -24 1"}));

// Nothing is readable, so each call clears and presents without drawing; the second call adds no
// second cache entry for the failed name.
TEST(LoadingScreen, MissingPictureLeavesTheClearedWindowPresented) {
  auto state = std::make_shared<RecordingState>();
  VideoBackend backend = test::make_recording_backend(state);

  show_loading_screen(*backend.window, *backend.pictures);
  show_loading_screen(*backend.window, *backend.pictures);

  EXPECT_TRUE(state->calls_starting_with("pictures.draw").empty());
  EXPECT_EQ(state->calls_starting_with("window.present").size(), 2u);
  EXPECT_EQ(state->picture_cache.size(), 1u);
}

TEST(LoadingScreen, PictureWithoutPixelsIsNotDrawn) {
  // A zero width or a zero height is enough to skip the draw; the presentation still comes last.
  for (const PixelSize empty : {PixelSize{0, 480}, PixelSize{640, 0}}) {
    auto state = std::make_shared<RecordingState>();
    state->readable_pictures["MENU_W.BMP"] = empty;
    VideoBackend backend = test::make_recording_backend(state);

    show_loading_screen(*backend.window, *backend.pictures);

    EXPECT_TRUE(state->calls_starting_with("pictures.draw").empty());
    EXPECT_EQ(state->calls.back(), "window.present");
  }
}

}  // namespace
}  // namespace vb
