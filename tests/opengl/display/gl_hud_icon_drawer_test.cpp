#include "opengl/gl_hud_icon_drawer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "opengl/display/gl_test_window.h"
#include "video_api/hud_icons_image.h"

namespace vb {
namespace {

using test::pixel_at;
using test::rgb_of;
using test::Rgba;

// The colour of the 32 x 32 cell in column c and row r (from the top) of the picture.
Rgba cell_colour(std::uint32_t column, std::uint32_t row) {
  return Rgba{static_cast<std::uint8_t>(16 + 32 * column), static_cast<std::uint8_t>(16 + 32 * row), 200, 0};
}

// A 256 x 256 picture of uniform cells, converted as the back ends receive it.
RgbaImage cell_picture() {
  RgbaImage image{256, 256, {}};
  for (std::uint32_t y = 0; y < 256; ++y) {
    for (std::uint32_t x = 0; x < 256; ++x) {
      const Rgba colour = cell_colour(x / 32, 7 - y / 32);  // stored rows count from the bottom
      image.pixels.insert(image.pixels.end(), {colour[0], colour[1], colour[2], 255});
    }
  }
  prepare_hud_icons_image(image);
  return image;
}

std::unique_ptr<GlHudIconDrawer> make_drawer(PixelSize size, const std::shared_ptr<GlSystemWindow>& window) {
  window->clear(RgbaColour{0, 0, 0, 255});
  return std::make_unique<GlHudIconDrawer>(
      HudIconDrawerData{size.width, size.height, hud_scale_for_width(size.width), std::make_shared<SharedSettings>()},
      cell_picture(), false);
}

TEST(GlHudIcons, IconsAreCutFromTheGridCountingRowsFromThePicturesTop) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{640, 480});
  auto drawer = make_drawer(PixelSize{640, 480}, window);
  drawer->queue_icon(0, 0, 0);
  drawer->queue_icon(100, 0, 7);
  drawer->queue_icon(200, 0, 9);
  drawer->queue_icon(300, 100, 63);
  const RgbaImage before = window->take_screenshot();
  drawer->flush();
  EXPECT_EQ(drawer->queued(), 0u);

  const RgbaImage shot = window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(before, 16, 16)), (Rgba{0, 0, 0, 0}));  // nothing before the flush
  EXPECT_EQ(rgb_of(pixel_at(shot, 16, 16)), cell_colour(0, 0));
  EXPECT_EQ(rgb_of(pixel_at(shot, 116, 16)), cell_colour(7, 0));
  EXPECT_EQ(rgb_of(pixel_at(shot, 216, 16)), cell_colour(1, 1));
  // The bottom row of cells is the red copy of the top row.
  EXPECT_EQ(rgb_of(pixel_at(shot, 316, 116)), (Rgba{cell_colour(7, 0)[0], 0, 0, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 33, 16)), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 16, 33)), (Rgba{0, 0, 0, 0}));
}

TEST(GlHudIcons, DigitsComeFromTheTopEighthOrItsRedCopyAndScaleWithTheWindow) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{1280, 720});
  auto drawer = make_drawer(PixelSize{1280, 720}, window);
  ASSERT_EQ(drawer->data.hud_scale, 2u);
  drawer->queue_digit(0, 0, 3, false);
  drawer->queue_digit(100, 0, 3, true);
  drawer->queue_icon(200, 0, 0);
  drawer->flush();

  const RgbaImage shot = window->take_screenshot();
  // Cell 3 is x 48..63 of the picture: its second column of icons.
  EXPECT_EQ(rgb_of(pixel_at(shot, 16, 32)), cell_colour(1, 0));
  EXPECT_EQ(rgb_of(pixel_at(shot, 40, 32)), (Rgba{0, 0, 0, 0}));  // 16 x 2 wide
  EXPECT_EQ(rgb_of(pixel_at(shot, 16, 70)), (Rgba{0, 0, 0, 0}));  // 32 x 2 high
  EXPECT_EQ(rgb_of(pixel_at(shot, 116, 32)), (Rgba{cell_colour(1, 0)[0], 0, 0, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 262, 62)), cell_colour(0, 0));  // 64 pixels square
  EXPECT_EQ(rgb_of(pixel_at(shot, 265, 62)), (Rgba{0, 0, 0, 0}));
}

TEST(GlHudIcons, CellsPastSixtyFourBeforeAFlushAreLost) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{640, 480});
  auto drawer = make_drawer(PixelSize{640, 480}, window);
  for (int i = 0; i < 65; ++i) drawer->queue_icon(32 * (i % 16), 32 * (i / 16), 0);
  EXPECT_EQ(drawer->queued(), 64u);
  drawer->flush();

  const RgbaImage shot = window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(shot, 32 * 15 + 16, 32 * 3 + 16)), cell_colour(0, 0));
  EXPECT_EQ(rgb_of(pixel_at(shot, 16, 32 * 4 + 16)), (Rgba{0, 0, 0, 0}));
}

TEST(GlHudIcons, CellsBlendWithPremultipliedAlpha) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{640, 480});
  // One dark grey cell (alpha 255 - 191^2/255 = 112) over a white window.
  RgbaImage image{32, 32, test::solid_pixels(32, 32, {64, 64, 64, 0})};
  prepare_hud_icons_image(image);
  window->clear(RgbaColour{255, 255, 255, 255});
  GlHudIconDrawer drawer(HudIconDrawerData{640, 480, 1, std::make_shared<SharedSettings>()}, image, true);
  drawer.queue_icon(0, 0, 0);
  drawer.flush();
  drawer.flush();  // an empty flush draws nothing

  const Rgba expected{static_cast<std::uint8_t>(64 + 255 - 112), static_cast<std::uint8_t>(64 + 255 - 112),
                      static_cast<std::uint8_t>(64 + 255 - 112), 0};
  EXPECT_TRUE(test::near_rgb(pixel_at(window->take_screenshot(), 16, 16), expected));
}

}  // namespace
}  // namespace vb
