/*
 * Tests GlPictureDrawer in a real 640 x 480 GL window by drawing and then reading pixels back from
 * a screenshot, whose rows run from the bottom up. SetUp writes three BMPs into a synthetic game
 * directory and opens a filesystem over it. make_drawer then opens and clears the window and
 * builds a drawer over that shared filesystem, so it must run after SetUp. Each test loads
 * pictures by name, draws them, and checks exact colours at chosen pixels. A test is skipped when
 * no window can be opened.
 */
#include "opengl/gl_picture_drawer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game_files/bmp_writer.h"
#include "opengl/display/gl_test_window.h"
#include "video_api/loading_screen.h"

namespace vb {
namespace {

using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::pixel_at;
using test::rgb_of;
using test::kYellow;
using test::quadrant_picture;
using test::Rgba;

class PictureDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 64 x 64 quadrant picture: red, green, blue and yellow with a white bottom-left pixel, so
    // every edge and the origin can be found.
    game.loose("QUAD.BMP", test::as_text(quadrant_picture()));
    // A 2 x 1 picture whose second pixel differs from the first by one step of blue, so the
    // colour-key test can show that only an exact match turns transparent.
    game.loose("KEYED.BMP", test::as_text(test::rgba_bmp_file(2, 1, {255, 0, 255, 255, 255, 0, 254, 255})));
    // A 64 x 32 solid blue picture that the loading screen draws.
    game.loose("MENU_W.BMP", test::as_text(test::rgba_bmp_file(64, 32, test::solid_pixels(64, 32, {0, 0, 255, 255}))));
    files = std::make_shared<GameFilesystem>(test::open_quiet_filesystem(game));
  }

  // The drawer over a cleared 640 x 480 window, nearest filtering unless asked otherwise.
  std::unique_ptr<GlPictureDrawer> make_drawer(bool nearest = true) {
    // The window is kept in the fixture so tests can clear it again and take screenshots.
    window = test::open_gl_test_window(PixelSize{640, 480});
    // A null drawer makes VB_MAKE_DRAWER skip the test.
    if (!window) return nullptr;
    // A black clear makes every pixel the drawer leaves alone read as kBlack.
    window->clear(RgbaColour{0, 0, 0, 255});
    return std::make_unique<GlPictureDrawer>(files, log, nearest, PixelSize{640, 480});
  }

  test::GameDirectoryBuilder game;
  std::shared_ptr<GameFilesystem> files;
  std::shared_ptr<ConsoleLog> log = std::make_shared<ConsoleLog>();
  std::shared_ptr<GlSystemWindow> window;
  const ShortFileName quad = copy_upper_file_name("QUAD.BMP");
};

// Declares `drawer` in the test body; GTEST_SKIP returns from that body when make_drawer gave
// nothing.
#define VB_MAKE_DRAWER(drawer, ...)       \
  auto drawer = make_drawer(__VA_ARGS__); \
  if (!drawer) GTEST_SKIP() << "no OpenGL 3.3 window can be opened here"

TEST_F(PictureDrawing, APictureLandsWithItsLowerLeftCornerAtThePositionScaled) {
  VB_MAKE_DRAWER(drawer);
  drawer->load_picture(quad, std::nullopt);
  ASSERT_EQ(drawer->get_picture_size(quad), (PixelSize{64, 64}));
  // At scale 2 the 64 x 64 picture covers x 100..227 and y 50..177, and each source pixel becomes
  // a 2 x 2 block under nearest filtering.
  drawer->draw_picture(quad, 100, 50, 2.0f);

  const RgbaImage shot = window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(shot, 99, 50)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 100, 49)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 100, 50)), test::kWhite);
  // The white origin covers only x 100..101, so x 102 is already red.
  EXPECT_EQ(rgb_of(pixel_at(shot, 102, 50)), kRed);
  EXPECT_EQ(rgb_of(pixel_at(shot, 163, 113)), kRed);
  // The red quadrant is 32 source pixels wide, which is 64 window pixels: x 100..163 is red and
  // green starts at x 164.
  EXPECT_EQ(rgb_of(pixel_at(shot, 164, 113)), kGreen);
  EXPECT_EQ(rgb_of(pixel_at(shot, 163, 114)), kBlue);
  EXPECT_EQ(rgb_of(pixel_at(shot, 227, 177)), kYellow);
  EXPECT_EQ(rgb_of(pixel_at(shot, 228, 177)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 227, 178)), kBlack);
}

TEST_F(PictureDrawing, ARegionCountsItsSourceFromThePicturesLowerLeftCornerAndTilesBeyondIt) {
  VB_MAKE_DRAWER(drawer);
  drawer->load_picture(quad, std::nullopt);
  // Arguments after the name: window x and y, source x and y, scale, then the width and height of
  // the region.
  drawer->draw_picture_region(quad, 0, 0, 0, 0, 1.0f, 32, 16);      // the red corner
  // Source (32, 32) is the first pixel of the yellow quadrant.
  drawer->draw_picture_region(quad, 300, 0, 32, 32, 1.0f, 16, 16);  // yellow
  drawer->draw_picture_region(quad, 0, 200, 0, 0, 1.0f, 200, 150);  // tiles the picture

  const RgbaImage shot = window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(shot, 31, 15)), kRed);
  EXPECT_EQ(rgb_of(pixel_at(shot, 32, 15)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 31, 16)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 300, 0)), kYellow);
  EXPECT_EQ(rgb_of(pixel_at(shot, 315, 15)), kYellow);
  EXPECT_EQ(rgb_of(pixel_at(shot, 316, 15)), kBlack);
  // Repeats every 64 pixels from the window position of the picture's corner.
  EXPECT_EQ(rgb_of(pixel_at(shot, 64, 200)), test::kWhite);
  EXPECT_EQ(rgb_of(pixel_at(shot, 128, 264)), test::kWhite);
  // The offset from the region's corner is (150, 100); modulo 64 that is (22, 36), which lies in
  // the blue quadrant.
  EXPECT_EQ(rgb_of(pixel_at(shot, 150, 300)), kBlue);  // picture pixel (22, 36)
  EXPECT_EQ(rgb_of(pixel_at(shot, 199, 349)), kRed);   // (7, 21)
  EXPECT_EQ(rgb_of(pixel_at(shot, 200, 349)), kBlack);
}

TEST_F(PictureDrawing, TheColourKeyMakesExactlyItsColourTransparentAndTheFirstLoadStays) {
  VB_MAKE_DRAWER(drawer);
  window->clear(RgbaColour{0, 0, 100, 255});
  const ShortFileName keyed = copy_upper_file_name("KEYED.BMP");
  // The first load fixes the colour key; the keyless load that follows leaves it in place.
  drawer->load_picture(keyed, ColourBytes{255, 0, 255});
  drawer->load_picture(keyed, std::nullopt);
  drawer->draw_picture(keyed, 10, 10, 1.0f);

  const RgbaImage shot = window->take_screenshot();
  // The keyed pixel lets the dark blue clear through.
  EXPECT_EQ(rgb_of(pixel_at(shot, 10, 10)), (Rgba{0, 0, 100, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 11, 10)), (Rgba{255, 0, 254, 0}));
}

TEST_F(PictureDrawing, AlphaScalesThePicturesOpacity) {
  // Linear filtering, not nearest.
  VB_MAKE_DRAWER(drawer, false);
  drawer->load_picture(quad, std::nullopt);
  drawer->draw_picture_alpha(quad, 0, 0, 128, 1.0f);
  drawer->draw_picture_alpha(quad, 100, 0, 0, 1.0f);

  const RgbaImage shot = window->take_screenshot();
  // Red at alpha 128 over black gives about 128 red, so the check allows one step either way.
  EXPECT_TRUE(test::near_rgb(pixel_at(shot, 10, 10), Rgba{128, 0, 0, 0})) << int{pixel_at(shot, 10, 10)[0]};
  // Alpha 0 leaves the black window as it was.
  EXPECT_EQ(rgb_of(pixel_at(shot, 110, 10)), kBlack);
}

TEST_F(PictureDrawing, NamesNeverLoadedOrMissingDrawNothingAndStayFailed) {
  VB_MAKE_DRAWER(drawer);
  const ShortFileName missing = copy_upper_file_name("NONE.BMP");
  drawer->draw_picture(quad, 0, 0, 1.0f);  // not loaded yet
  drawer->load_picture(missing, std::nullopt);
  EXPECT_EQ(drawer->get_picture_size(missing), std::nullopt);
  game.loose("NONE.BMP", test::as_text(quadrant_picture()));
  // Even once the file exists, a name whose first load failed gives no size on a later load.
  drawer->load_picture(missing, std::nullopt);
  EXPECT_EQ(drawer->get_picture_size(missing), std::nullopt);
  drawer->draw_picture(missing, 0, 0, 1.0f);
  drawer->load_picture(quad, std::nullopt);
  // A zero, negative or NaN scale draws nothing.
  for (const float scale : {0.0f, -1.0f, std::nanf("")}) drawer->draw_picture(quad, 0, 0, scale);
  // A region with zero width draws nothing.
  drawer->draw_picture_region(quad, 0, 0, 0, 0, 1.0f, 0, 10);

  const RgbaImage shot = window->take_screenshot();
  // Any draw above would have put red at these pixels.
  for (std::uint32_t x : {0u, 20u, 63u}) EXPECT_EQ(rgb_of(pixel_at(shot, x, 5)), kBlack) << x;
}

TEST_F(PictureDrawing, ACallersImageIsDrawnWithItsOwnAlphaAndANewUploadEachTime) {
  VB_MAKE_DRAWER(drawer);
  window->clear(RgbaColour{0, 0, 200, 255});
  // Pixels run bottom row first: red, green, a fully transparent black, then white.
  RgbaImage image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255}};
  // At scale 3 the image covers x 50..55 and y 60..65, each source pixel a 3 x 3 block.
  drawer->draw_image(image, 50, 60, 3.0f);
  image.pixels[0] = 0;
  image.pixels[1] = 255;
  // Its first pixel is now green; green at (80, 60) shows the image is uploaded again rather than
  // reused.
  drawer->draw_image(image, 80, 60, 1.0f);
  drawer->draw_image(RgbaImage{4, 4, {1, 2, 3}}, 0, 0, 1.0f);  // holds fewer pixels than it claims

  const RgbaImage shot = window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(shot, 50, 60)), kRed);
  EXPECT_EQ(rgb_of(pixel_at(shot, 55, 62)), kGreen);
  EXPECT_EQ(rgb_of(pixel_at(shot, 50, 65)), (Rgba{0, 0, 200, 0}));  // its transparent pixel
  EXPECT_EQ(rgb_of(pixel_at(shot, 55, 65)), test::kWhite);
  EXPECT_EQ(rgb_of(pixel_at(shot, 56, 66)), (Rgba{0, 0, 200, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 80, 60)), kGreen);
  // The undersized image draws nothing, so the clear colour remains at the origin.
  EXPECT_EQ(rgb_of(pixel_at(shot, 0, 0)), (Rgba{0, 0, 200, 0}));
}

TEST_F(PictureDrawing, TheLoadingScreenCentresItsPictureAtHalfTheFittingSize) {
  VB_MAKE_DRAWER(drawer);
  // Wrapping the window captures the frame just before the swap, which is the only time it can
  // still be read back.
  auto shooting = std::make_shared<test::ScreenshotAtPresent>(window);
  show_loading_screen(*shooting, *drawer);
  ASSERT_EQ(shooting->presents, 1);
  // 64 x 32 in 640 x 480: scale max(0.5 x min(10, 15), 1) = 5, 320 x 160 at (160, 160).
  const RgbaImage& shot = shooting->shot;
  EXPECT_EQ(rgb_of(pixel_at(shot, 159, 200)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 160, 160)), kBlue);
  EXPECT_EQ(rgb_of(pixel_at(shot, 479, 319)), kBlue);
  EXPECT_EQ(rgb_of(pixel_at(shot, 480, 319)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 479, 320)), kBlack);
}

}  // namespace
}  // namespace vb
