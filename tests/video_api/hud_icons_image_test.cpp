/*
 * Checks that prepare_hud_icons_image derives each alpha from the brightest of red, green and
 * blue. It also checks that the bottom eighth of the stored rows becomes the top eighth's red,
 * with green and blue cleared. load_hud_icons_image reads PANEL.BMP from the archive and returns
 * nothing when it is absent.
 */
#include <gtest/gtest.h>

#include "game_files/game_directory_builder.h"
#include "game_files/software_game.h"
#include "support/game_filesystem_setup.h"
#include "video_api/hud_icons_image.h"

namespace vb {
namespace {

TEST(HudIconsImage, AlphaComesFromTheBrightestColour) {
  struct Case {
    std::uint8_t r, g, b, alpha;
  };
  // The stored alpha, 77, never matters; for example 20, 30, 64 gives 255 - 191 * 191 / 255 = 255
  // - 143 = 112.
  const Case cases[] = {{0, 0, 0, 0}, {255, 0, 0, 255}, {0, 128, 10, 192}, {20, 30, 64, 112}};
  for (const Case& c : cases) {
    RgbaImage image;
    image.width = 1;
    image.height = 1;
    image.pixels = {c.r, c.g, c.b, 77};
    prepare_hud_icons_image(image);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{c.r, c.g, c.b, c.alpha}));
  }
}

TEST(HudIconsImage, BottomEighthBecomesARedCopyOfTheTopEighth) {
  // 2 x 16, rows as stored (bottom first): stored row k holds R = 10 k + x, G = 200, B = 100.
  RgbaImage image;
  image.width = 2;
  image.height = 16;
  for (std::uint8_t k = 0; k < 16; ++k) {
    // Red 10 k + x identifies both the source row and column of each copied pixel.
    for (std::uint8_t x = 0; x < 2; ++x) image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(10 * k + x), 200, 100, 0});
  }
  prepare_hud_icons_image(image);
  // r = 2: stored rows 0 and 1 take stored rows 14 and 15, red only.
  const auto pixel = [&](std::size_t row, std::size_t x) {
    const std::uint8_t* p = image.pixels.data() + (row * 2 + x) * 4;
    return std::vector<std::uint8_t>{p[0], p[1], p[2], p[3]};
  };
  // Stored row 0 takes row 14: red 140, alpha 255 - 13225 / 255 = 255 - 51 = 204.
  EXPECT_EQ(pixel(0, 0), (std::vector<std::uint8_t>{140, 0, 0, 255 - (115 * 115) / 255}));
  // Columns are kept while rows are copied: row 1, column 1 takes row 15, column 1, red 151.
  EXPECT_EQ(pixel(1, 1), (std::vector<std::uint8_t>{151, 0, 0, 255 - (104 * 104) / 255}));
  // Row 2 is unchanged; green 200 is its brightest channel, giving 255 - 3025 / 255 = 255 - 11 =
  // 244.
  EXPECT_EQ(pixel(2, 0), (std::vector<std::uint8_t>{20, 200, 100, 255 - (55 * 55) / 255}));
}

TEST(HudIconsImage, ReadsPanelBmpAndReportsWhenItCannot) {
  test::GameDirectoryBuilder game;
  game.archived(test::HalEntry{"PANEL.BMP",
                               test::rgba_bmp_file(8, 8, [](std::uint32_t, std::uint32_t) { return 0xFF804020u; }),
                               {}, {}});
  game.write_archive();
  GameFilesystem files = test::open_quiet_filesystem(game);
  ConsoleLog log;
  const std::optional<RgbaImage> image = load_hud_icons_image(files, log);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 8u);
  // The expected alpha is computed with the same rule, 255 - 127 * 127 / 255, not copied from the
  // file's alpha byte.
  EXPECT_EQ(image->pixels[3], 255 - (127 * 127) / 255);

  test::GameDirectoryBuilder empty;
  empty.write_archive();
  GameFilesystem none = test::open_quiet_filesystem(empty);
  EXPECT_FALSE(load_hud_icons_image(none, log).has_value());
  // The log's newest line is read back through next_line - 1.
  EXPECT_EQ(log.line(log.next_line - 1), "Failed to read image file! Error: not_found!");
}

}  // namespace
}  // namespace vb
