/*
 * Checks SoftwareSystemWindow. It clamps the r_gamma setting into the range it applies and writes
 * a corrected value back into the shared settings. present reapplies the gamma ramp only when the
 * gamma changed. clear and take_screenshot map between colours and the surface's 32-bit words.
 * Each window is built through the video_driver.h helpers, which start SDL video before the window
 * exists.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "video_driver.h"

namespace vb {
namespace {

TEST(SoftwareWindow, GammaIsCorrectedAndWrittenBackOnlyWhenOutOfRange) {
  struct Case {
    float setting, applied;
  };
  // NaN falls back to 1, 0.1 rises to 0.25 and 5 drops to 2, while 1.7 lies inside that range and
  // stays. Each case has its own driver, settings and window, and construction sets the ramp once.
  for (const Case c : {Case{NAN, 1.0f}, Case{0.1f, 0.25f}, Case{5.0f, 2.0f}, Case{1.7f, 1.7f}}) {
    test::VideoDriver driver;
    auto settings = std::make_shared<SharedSettings>();
    settings->borrow_exclusive()->r_gamma = c.setting;
    const std::shared_ptr<SoftwareSystemWindow> window = test::make_test_window(settings, 8, 8);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->applied_gamma(), c.applied) << c.setting;
    EXPECT_EQ(settings->borrow()->r_gamma, c.applied) << c.setting;
    EXPECT_EQ(window->gamma_ramps_set(), 1u);
  }
}

TEST(SoftwareWindow, PresentSetsTheRampOnlyWhenTheGammaChanged) {
  test::TestWindow window(8, 8);
  ASSERT_TRUE(window.ok());
  // Two presents with the gamma unchanged set no new ramp.
  window.window->present();
  window.window->present();
  EXPECT_EQ(window.window->gamma_ramps_set(), 1u);  // the construction's only
  // 3.0 lies above 2, so present clamps it to 2, applies that and writes 2 back.
  window.settings->borrow_exclusive()->r_gamma = 3.0f;
  window.window->present();
  EXPECT_EQ(window.window->gamma_ramps_set(), 2u);
  EXPECT_EQ(window.window->applied_gamma(), 2.0f);
  EXPECT_EQ(window.settings->borrow()->r_gamma, 2.0f);
  // The written-back 2 now equals the applied gamma, so nothing is set.
  window.window->present();
  EXPECT_EQ(window.window->gamma_ramps_set(), 2u);
}

// A level change shows the loading screen from inside the frame's ticks; the window must not
// need the settings to itself for a gamma that needs no correction.
TEST(SoftwareWindow, PresentLeavesTheSettingsSharedWhenTheGammaIsInRange) {
  test::TestWindow window(8, 8);
  ASSERT_TRUE(window.ok());
  window.settings->borrow_exclusive()->r_gamma = 1.5f;
  // A shared borrow is held across present. 1.5 needs no correction, so present has to apply it
  // without taking the settings exclusively.
  const SharedSettings::Shared reading = window.settings->borrow();
  window.window->present();
  EXPECT_EQ(window.window->applied_gamma(), 1.5f);
  // The move from the construction's gamma to 1.5 still counts as a second ramp.
  EXPECT_EQ(window.window->gamma_ramps_set(), 2u);
}

TEST(SoftwareWindow, ClearFillsEverySurfacePixel) {
  test::TestWindow window(7, 5, 0x12345678u);
  ASSERT_TRUE(window.ok());
  EXPECT_EQ(window.window->get_size(), (PixelSize{7, 5}));
  // The fourth value goes in the top byte and the first three below it in order. {255, 0, 0, 0}
  // gives 0x00FF0000 and {0x10, 0x20, 0x30, 0x40} gives 0x40102030.
  window.window->clear({255, 0, 0, 0});
  const SurfacePixels surface = window.surface();
  for (std::uint64_t i = 0; i < surface.length; ++i) ASSERT_EQ(surface.pixels[i], 0x00FF0000u);
  window.window->clear({0x10, 0x20, 0x30, 0x40});
  for (std::uint64_t i = 0; i < surface.length; ++i) ASSERT_EQ(surface.pixels[i], 0x40102030u);
}

TEST(SoftwareWindow, ScreenshotIsBottomRowFirstInRgbaBytes) {
  test::TestWindow window(2, 2, 0);
  ASSERT_TRUE(window.ok());
  window.surface().row(0)[0] = 0x11223344u;  // top-left: B 0x44, G 0x33, R 0x22, top byte 0x11
  window.surface().row(1)[1] = 0xAABBCCDDu;
  // The image is 2 x 2 at 4 bytes a pixel, 16 bytes. Each word becomes its bits 16, 8, 0 and then
  // 24 as bytes, with the rows reversed so the surface's row 1 comes first.
  const RgbaImage image = window.window->take_screenshot();
  ASSERT_EQ(image.width, 2u);
  ASSERT_EQ(image.height, 2u);
  ASSERT_EQ(image.pixels.size(), 16u);
  const std::vector<std::uint8_t> expected{0, 0, 0, 0, 0xBB, 0xCC, 0xDD, 0xAA,  // bottom row
                                           0x22, 0x33, 0x44, 0x11, 0, 0, 0, 0};
  EXPECT_EQ(image.pixels, expected);
}

}  // namespace
}  // namespace vb
