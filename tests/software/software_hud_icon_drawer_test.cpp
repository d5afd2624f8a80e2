#include <gtest/gtest.h>

#include "software/software_hud_icon_drawer.h"
#include "video_driver.h"

namespace vb {
namespace {

// A 256 x 256 picture, rows bottom first, whose pixel at column x and row y from the top holds
// the bytes R = x, G = y, B = 7, A = 255 - x.
RgbaImage marked_panel() {
  RgbaImage image;
  image.width = image.height = 256;
  image.pixels.resize(256 * 256 * 4);
  for (std::uint32_t y = 0; y < 256; ++y) {
    for (std::uint32_t x = 0; x < 256; ++x) {
      std::uint8_t* p = image.pixels.data() + ((255 - y) * 256 + x) * 4;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 7;
      p[3] = static_cast<std::uint8_t>(255 - x);
    }
  }
  return image;
}

// A panel whose every pixel is the same.
RgbaImage uniform_panel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  RgbaImage image;
  image.width = image.height = 256;
  for (std::uint32_t i = 0; i < 256 * 256; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, a});
  return image;
}

struct HudWindow : test::TestWindow {
  std::unique_ptr<SoftwareHudIconDrawer> hud;
  HudWindow(std::uint32_t width, std::uint32_t height, const std::optional<RgbaImage>& panel, std::uint32_t fill = 0)
      : TestWindow(width, height, fill) {
    if (!ok()) return;
    hud = std::make_unique<SoftwareHudIconDrawer>(
        HudIconDrawerData{width, height, hud_scale_for_width(width), settings}, window, panel);
  }
};

TEST(SoftwareHudIcons, AtlasTilesAreCutFromThePictureTopFirst) {
  HudWindow window(64, 64, marked_panel());
  ASSERT_TRUE(window.ok());
  const std::vector<std::uint32_t>& atlas = window.hud->atlas();
  // Tile 8 K + L, texel (row j, column i) = pixel at column 32 L + i, row 32 K + j from the top.
  for (const auto& [tile, j, i] : {std::array<std::uint32_t, 3>{0, 0, 0}, {9, 3, 5}, {63, 31, 31}, {58, 0, 16}}) {
    const std::uint32_t x = 32 * (tile % 8) + i;
    const std::uint32_t y = 32 * (tile / 8) + j;
    EXPECT_EQ(atlas[tile * 1024 + 32 * j + i], (255 - x) << 24 | x << 16 | y << 8 | 7) << tile;
  }
}

TEST(SoftwareHudIcons, PicturesOfAnotherSizeLeaveEveryIconTransparent) {
  RgbaImage small = uniform_panel(255, 255, 255, 255);
  small.width = small.height = 128;
  small.pixels.resize(128 * 128 * 4);
  for (const std::optional<RgbaImage>& panel : {std::optional<RgbaImage>(small), std::optional<RgbaImage>()}) {
    HudWindow window(64, 64, panel, 0x80102030u);
    ASSERT_TRUE(window.ok());
    window.hud->queue_icon(0, 0, 3);
    window.hud->flush();
    // Colours unchanged, the top byte cleared.
    EXPECT_EQ(window.pixel(10, 50), 0x00102030u);
  }
}

TEST(SoftwareHudIcons, BlendsPremultipliedTexelsAndClearsTheTopByte) {
  struct Case {
    std::uint8_t colour, alpha;
    std::uint32_t below, expected;
  };
  const Case cases[] = {
      {0, 0, 0xFF405060u, 0x00405060u},
      {200, 100, 0x00C8C8C8u, 0x00FFFFFFu},  // 200 + floor(200 x 155 / 255) = 321, capped
      {200, 128, 0x00646464u, 0x00F9F9F9u},  // 200 + floor(100 x 127 / 255) = 249
  };
  for (const Case& c : cases) {
    HudWindow window(64, 64, uniform_panel(c.colour, c.colour, c.colour, c.alpha), c.below);
    ASSERT_TRUE(window.ok());
    window.hud->queue_icon(0, 0, 0);
    window.hud->flush();
    EXPECT_EQ(window.pixel(0, 63), c.expected) << int{c.colour} << "/" << int{c.alpha};
  }
}

// The rows and columns of the window that a flush changed (pixels no longer the fill).
struct Changed {
  std::uint32_t min_x = ~0u, min_y = ~0u, max_x = 0, max_y = 0;
  std::size_t count = 0;
};
Changed changed(const test::TestWindow& window, std::uint32_t fill) {
  Changed result;
  const SurfacePixels surface = window.surface();
  for (std::uint32_t y = 0; y < surface.height; ++y) {
    for (std::uint32_t x = 0; x < surface.width; ++x) {
      if (surface.row(y)[x] == fill) continue;
      ++result.count;
      result.min_x = std::min(result.min_x, x);
      result.max_x = std::max(result.max_x, x);
      result.min_y = std::min(result.min_y, y);
      result.max_y = std::max(result.max_y, y);
    }
  }
  return result;
}

TEST(SoftwareHudIcons, CellsArePlacedFromTheBottomAndScaled) {
  struct Case {
    std::uint32_t width, height;
    std::int32_t x, y;
    std::uint32_t size;  // 32 x scale
  };
  const Case cases[] = {{1279, 600, 5, 0, 32}, {1280, 600, 5, 0, 64}, {1920, 400, 0, 10, 96}};
  for (const Case& c : cases) {
    HudWindow window(c.width, c.height, uniform_panel(255, 0, 0, 255), 0xFF000000u);
    ASSERT_TRUE(window.ok());
    window.hud->queue_icon(c.x, c.y, 0);
    window.hud->flush();
    const Changed area = changed(window, 0xFF000000u);
    EXPECT_EQ(area.min_x, static_cast<std::uint32_t>(c.x)) << c.width;
    EXPECT_EQ(area.max_x, c.x + c.size - 1) << c.width;
    EXPECT_EQ(area.max_y, c.height - 1 - c.y) << c.width;
    EXPECT_EQ(area.min_y, c.height - c.y - c.size) << c.width;
  }
}

TEST(SoftwareHudIcons, DigitCellsAreSixteenColumnsOfATileInEitherRow) {
  HudWindow window(64, 64, marked_panel(), 0);
  ASSERT_TRUE(window.ok());
  window.hud->queue_digit(10, 0, 5, false);  // tile 2, texel columns 16..31, all 32 rows
  window.hud->flush();
  const Changed area = changed(window, 0);
  EXPECT_EQ(area.min_x, 10u);
  EXPECT_EQ(area.max_x, 25u);
  EXPECT_EQ(area.min_y, 32u);
  EXPECT_EQ(area.max_y, 63u);
  // The cell's first column is texel column 16 of tile 2 (picture column 80), its top row the
  // picture's row 0: R = 80 premultiplied over black with the top byte cleared.
  EXPECT_EQ(window.pixel(10, 32), 0x00500007u);
  EXPECT_EQ(window.pixel(25, 63), 0x005F1F07u);

  HudWindow second(64, 64, marked_panel(), 0);
  second.hud->queue_digit(0, 0, 5, true);  // tile 58: picture row 224 on
  second.hud->flush();
  EXPECT_EQ(second.pixel(0, 32), 0x0050E007u);
}

TEST(SoftwareHudIcons, CellsOutsideTheAtlasOrTheWindowDrawNothingOrAreClipped) {
  HudWindow window(64, 64, uniform_panel(255, 255, 255, 255), 0);
  ASSERT_TRUE(window.ok());
  window.hud->queue_icon(0, 0, 64);
  window.hud->queue_icon(0, 0, 300);           // only the low byte is kept: 44
  window.hud->queue_digit(0, 0, 16, true);     // tile 64
  window.hud->queue_digit(0, 0, 0xFFFFFFFF, false);
  window.hud->flush();
  EXPECT_EQ(changed(window, 0).count, 32u * 32u);  // icon 44 only
  HudWindow edges(64, 64, uniform_panel(255, 255, 255, 255), 0);
  edges.hud->queue_icon(-16, 0, 1);
  edges.hud->queue_icon(48, 48, 1);
  edges.hud->queue_icon(INT32_MIN, INT32_MAX, 1);
  edges.hud->queue_icon(INT32_MAX, INT32_MIN, 1);
  edges.hud->flush();
  EXPECT_EQ(changed(edges, 0).count, 16u * 32u + 16u * 16u);
}

TEST(SoftwareHudIcons, ASurfaceOfAnotherSizeDrawsNothingAndEmptiesTheQueues) {
  HudWindow window(64, 64, uniform_panel(255, 255, 255, 255), 0);
  ASSERT_TRUE(window.ok());
  window.hud->queue_icon(0, 0, 1);
  window.hud->queue_digit(0, 0, 1, false);
  SDL_SetWindowSize(window.window->sdl_window(), 80, 64);
  ASSERT_EQ(window.window->get_size(), (PixelSize{80, 64}));
  std::fill(window.surface().pixels, window.surface().pixels + window.surface().length, 0);
  window.hud->flush();
  EXPECT_EQ(changed(window, 0).count, 0u);
  SDL_SetWindowSize(window.window->sdl_window(), 64, 64);
  std::fill(window.surface().pixels, window.surface().pixels + window.surface().length, 0);
  window.hud->flush();  // the queues were emptied
  EXPECT_EQ(changed(window, 0).count, 0u);
}

}  // namespace
}  // namespace vb
