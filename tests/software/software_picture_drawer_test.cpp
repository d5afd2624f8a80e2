#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "software/software_picture_drawer.h"
#include "support/software_fixture.h"
#include "video_driver.h"

namespace vb {
namespace {

constexpr std::uint32_t kFill = 0x11000000u;

// Pictures in a synthetic game, and a picture drawer over an 8 x 8 window (unless sized
// otherwise).
struct PictureWindow : test::TestWindow {
  test::SoftwareGame game;
  std::unique_ptr<SoftwarePictureDrawer> pictures;

  explicit PictureWindow(std::uint32_t width = 8, std::uint32_t height = 8) : TestWindow(width, height, kFill) {
    // 4 x 2: pixel (x, y from the top) with R = 16 (y + 1) + x, G = 100, B = 200.
    add("WIDE.BMP", 4, 2, [](std::uint32_t x, std::uint32_t y) { return 0xFF0064C8u | (16 * (y + 1) + x) << 16; });
    add("THREE.BMP", 3, 1, [](std::uint32_t x, std::uint32_t) { return 0xFF000000u | (x + 1) << 16; });
    // A black frame around a red middle: the frame is the colour key (0, 0, 0).
    add("KEYED.BMP", 3, 3, [](std::uint32_t x, std::uint32_t y) {
      return (x == 1 && y == 1) ? 0xFFC80000u : 0xFF000000u;
    });
    game.finish();
  }
  void add(const std::string& name, std::uint32_t width, std::uint32_t height, const test::PixelFunction& pixel) {
    game.add_file(name, test::rgba_bmp_file(width, height, pixel));
  }
  void ready() {
    pictures = std::make_unique<SoftwarePictureDrawer>(window, game.loader->filesystem, game.log);
    for (const char* name : {"WIDE.BMP", "THREE.BMP"}) pictures->load_picture(copy_upper_file_name(name), std::nullopt);
    pictures->load_picture(copy_upper_file_name("KEYED.BMP"), ColourBytes{0, 0, 0});
  }
  std::size_t changed() const {
    std::size_t n = 0;
    const SurfacePixels s = surface();
    for (std::uint64_t i = 0; i < s.length; ++i) n += s.pixels[i] != kFill ? 1 : 0;
    return n;
  }
};

ShortFileName name(const char* text) { return copy_upper_file_name(text); }

TEST(SoftwarePictures, WholePictureLandsAboveTheGivenBottomEdge) {
  PictureWindow window;
  ASSERT_TRUE(window.ok());
  window.ready();
  EXPECT_EQ(window.pictures->get_picture_size(name("WIDE.BMP")), (PixelSize{4, 2}));
  window.pictures->draw_picture(name("WIDE.BMP"), 0, 0, 1.0f);
  EXPECT_EQ(window.changed(), 8u);
  // Its top row lands on row 6 (the copy keeps alpha 255 as the top byte).
  EXPECT_EQ(window.pixel(0, 6), 0xFF1064C8u);
  EXPECT_EQ(window.pixel(3, 7), 0xFF2364C8u);
  EXPECT_EQ(window.pixel(4, 7), kFill);
}

TEST(SoftwarePictures, ScaledSizesRoundAndSampleWithoutOffset) {
  PictureWindow window;
  ASSERT_TRUE(window.ok());
  window.ready();
  window.pictures->draw_picture(name("THREE.BMP"), 2, 0, 0.5f);  // round(1.5) = 2 wide, 1 high
  EXPECT_EQ(window.changed(), 2u);
  EXPECT_EQ(window.pixel(2, 7), 0xFF010000u);
  EXPECT_EQ(window.pixel(3, 7), 0xFF020000u);  // column floor(1 x 98304 / 65536) = 1
  window.pictures->draw_picture(name("THREE.BMP"), 0, 3, 2.0f);  // 6 x 2, each pixel doubled
  EXPECT_EQ(window.pixel(0, 3), 0xFF010000u);
  EXPECT_EQ(window.pixel(5, 4), 0xFF030000u);
}

TEST(SoftwarePictures, AlphaBlendsAndColourKeyedPixelsKeepTheSurface) {
  PictureWindow window;
  ASSERT_TRUE(window.ok());
  window.surface().row(7)[0] = 0x00000000u;
  window.ready();
  // Alpha 128 over black: a = 128, colour floor(c x 128 / 255), top byte floor(128 x 255 / 255).
  window.pictures->draw_picture_alpha(name("WIDE.BMP"), 0, 0, 128, 1.0f);
  EXPECT_EQ(window.pixel(0, 7), 0x80103264u);  // R 0x20 -> 16, G 100 -> 50, B 200 -> 100
  // The keyed frame leaves the surface as it was, top byte included, at any alpha.
  window.pictures->draw_picture(name("KEYED.BMP"), 4, 4, 1.0f);
  EXPECT_EQ(window.pixel(4, 1), kFill);
  EXPECT_EQ(window.pixel(5, 2), 0xFFC80000u);
  window.pictures->draw_picture_alpha(name("KEYED.BMP"), 4, 4, 77, 1.0f);
  EXPECT_EQ(window.pixel(6, 3), kFill);
}

TEST(SoftwarePictures, EachNameLoadsOnceAndFailuresStay) {
  PictureWindow window;
  ASSERT_TRUE(window.ok());
  window.ready();
  // KEYED was loaded with a key; loading it again without one changes nothing.
  window.pictures->load_picture(name("KEYED.BMP"), std::nullopt);
  window.pictures->draw_picture(name("KEYED.BMP"), 0, 0, 1.0f);
  EXPECT_EQ(window.pixel(0, 5), kFill);
  // A missing picture: no size, no drawing, and a later load does not try again.
  window.pictures->load_picture(name("NONE.BMP"), std::nullopt);
  EXPECT_FALSE(window.pictures->get_picture_size(name("NONE.BMP")).has_value());
  window.game.game.loose("NONE.BMP", std::string());
  window.pictures->load_picture(name("NONE.BMP"), std::nullopt);
  EXPECT_FALSE(window.pictures->get_picture_size(name("NONE.BMP")).has_value());
  EXPECT_FALSE(window.pictures->get_picture_size(name("NEVER.BMP")).has_value());
}

TEST(SoftwarePictures, RegionsRepeatAcrossThePictureEdges) {
  PictureWindow window;
  ASSERT_TRUE(window.ok());
  window.ready();
  // Source x = 3 (the last column) and 2 wide: the last column, then the first.
  window.pictures->draw_picture_region(name("WIDE.BMP"), 0, 0, 3, 0, 1.0f, 2, 1);
  EXPECT_EQ(window.pixel(0, 7), 0xFF2364C8u);  // source y 0 counts from the bottom: row 1
  EXPECT_EQ(window.pixel(1, 7), 0xFF2064C8u);
  // Tiling the whole window from the picture's lower-left corner.
  window.pictures->draw_picture_region(name("WIDE.BMP"), 0, 0, 0, 0, 1.0f, 8, 8);
  EXPECT_EQ(window.pixel(0, 7), 0xFF2064C8u);
  EXPECT_EQ(window.pixel(4, 6), 0xFF1064C8u);
  EXPECT_EQ(window.pixel(7, 0), 0xFF1364C8u);
}

TEST(SoftwarePictures, ImagesAreCopiedWithTheirFirstRowAtTheBottom) {
  PictureWindow window;
  ASSERT_TRUE(window.ok());
  window.ready();
  RgbaImage image;
  image.width = 1;
  image.height = 2;
  image.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  window.pictures->draw_image(image, 1, 1, 1.0f);
  EXPECT_EQ(window.pixel(1, 6), 0x04010203u);  // the first row, alpha copied as it is
  EXPECT_EQ(window.pixel(1, 5), 0x08050607u);
}

TEST(SoftwarePictures, NothingIsDrawnForEmptyPicturesOrUnusableScales) {
  PictureWindow window;
  ASSERT_TRUE(window.ok());
  window.ready();
  for (const float scale : {0.0f, -1.0f, NAN, INFINITY, 1e-9f}) {
    window.pictures->draw_picture(name("WIDE.BMP"), 0, 0, scale);
    window.pictures->draw_picture_region(name("WIDE.BMP"), 0, 0, 0, 0, scale, 4, 4);
  }
  RgbaImage empty;
  window.pictures->draw_image(empty, 0, 0, 1.0f);
  RgbaImage short_pixels;
  short_pixels.width = 4;
  short_pixels.height = 4;
  short_pixels.pixels.resize(8);
  window.pictures->draw_image(short_pixels, 0, 0, 1.0f);
  window.pictures->draw_picture_region(name("WIDE.BMP"), 0, 0, 0, 0, 1.0f, 0, 5);
  EXPECT_EQ(window.changed(), 0u);
}

TEST(SoftwarePictures, PositionsFarOutsideTheWindowAreClipped) {
  PictureWindow window;
  ASSERT_TRUE(window.ok());
  window.ready();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  for (const auto& [x, y] : {std::pair{kMin, 0}, std::pair{kMax, 0}, std::pair{0, kMin}, std::pair{0, kMax},
                             std::pair{-4, 8}, std::pair{8, 0}}) {
    window.pictures->draw_picture(name("WIDE.BMP"), x, y, 1.0f);
    window.pictures->draw_picture_region(name("WIDE.BMP"), x, y, 0xFFFFFFFFu, 0xFFFFFFFFu, 1000.0f, 3, 3);
  }
  EXPECT_EQ(window.changed(), 0u);
  // Half off the left edge: only the right half shows, sampled as if unclipped.
  window.pictures->draw_picture(name("WIDE.BMP"), -2, 0, 1.0f);
  EXPECT_EQ(window.changed(), 4u);
  EXPECT_EQ(window.pixel(0, 6), 0xFF1264C8u);
  // A huge scale draws the window full of one pixel of the picture's lower-left part.
  window.pictures->draw_picture(name("WIDE.BMP"), 0, 0, 1e6f);
  EXPECT_EQ(window.changed(), 64u);
}

}  // namespace
}  // namespace vb
