/*
 * Checks prepare_hud_icons_image and load_hud_icons_image. The preparation gives each pixel an
 * alpha derived from its brightest colour channel, after first overwriting the bottom eighth of
 * the stored rows with a red-only copy of the top eighth. Pictures under eight rows get only the
 * alpha. The loader reads PANEL.BMP from the game files or logs the read error and returns
 * nothing.
 */
#include "video_api/hud_icons_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/log_lines.h"
#include "game_files/bmp_writer.h"
#include "support/game_filesystem_setup.h"

namespace vb {
namespace {

using test::kept_lines;
using ::testing::ElementsAre;

TEST(HudIconsImagePreparation, AlphaComesFromTheBrightestChannel) {
  // The incoming alpha bytes (77, 0, 64, 0) are discarded. A brightest channel m gives 255 - (255
  // - m)^2 / 255 in integer division, so 128 gives 255 - 16129 / 255 = 255 - 63 = 192.
  RgbaImage image{4, 1, {0, 0, 0, 77, 128, 10, 0, 0, 0, 64, 64, 0, 1, 2, 255, 0}};
  prepare_hud_icons_image(image);
  EXPECT_THAT(image.pixels, ElementsAre(0, 0, 0, 0, 128, 10, 0, 192, 0, 64, 64, 112, 1, 2, 255, 255));
}

TEST(HudIconsImagePreparation, TheBottomEighthBecomesARedCopyOfTheTopEighth) {
  // 1 x 16: stored rows 0..15, bottom first; rows 14 and 15 are the top eighth.
  RgbaImage image{1, 16, {}};
  for (std::uint8_t row = 0; row < 16; ++row) {
    // Row k has red 200 + k, so each expected red value names the row it was copied from.
    image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(200 + row), 90, 80, 0});
  }
  prepare_hud_icons_image(image);
  // Red from rows 14 and 15, green and blue cleared; the alpha is derived afterwards.
  EXPECT_THAT(std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 8),
              ElementsAre(214, 0, 0, 255 - 41 * 41 / 255, 215, 0, 0, 255 - 40 * 40 / 255));
  // Stored row 2 is outside the bottom eighth and keeps its colour; red 202 gives 255 - 53 * 53 /
  // 255 = 255 - 11 = 244.
  EXPECT_THAT(std::vector<std::uint8_t>(image.pixels.begin() + 8, image.pixels.begin() + 12),
              ElementsAre(202, 90, 80, 255 - 53 * 53 / 255));
}

TEST(HudIconsImagePreparation, PicturesOfFewerThanEightRowsGetOnlyTheirAlpha) {
  // Seven rows divided by eight copies no row at all, so the green stays and only the alpha, 255
  // from green 255, changes.
  RgbaImage image{1, 7, {}};
  for (int row = 0; row < 7; ++row) image.pixels.insert(image.pixels.end(), {0, 255, 0, 0});
  prepare_hud_icons_image(image);
  EXPECT_EQ(image.pixels[1], 255);
  EXPECT_EQ(image.pixels[3], 255);
}

TEST(HudIconsImagePreparation, ReadFromTheGameFilesOrLoggedAsMissing) {
  test::GameDirectoryBuilder game;
  ConsoleLog log;
  {
    test::CapturedStdout quiet;
    GameFilesystem files = test::open_quiet_filesystem(game);
    // With no PANEL.BMP anywhere the loader returns nothing and logs the error shown below.
    EXPECT_EQ(load_hud_icons_image(files, log), std::nullopt);
  }
  EXPECT_THAT(kept_lines(log), ElementsAre("Failed to read image file! Error: not_found!"));

  const Bytes bmp = test::rgba_bmp_file(2, 1, {255, 255, 255, 0, 0, 0, 0, 0});
  game.loose("PANEL.BMP", std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
  GameFilesystem files = test::open_quiet_filesystem(game);
  const std::optional<RgbaImage> image = load_hud_icons_image(files, log);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 2u);
  // The file's zero alpha bytes are replaced: white gets 255 and black 0.
  EXPECT_THAT(image->pixels, ElementsAre(255, 255, 255, 255, 0, 0, 0, 0));
}

}  // namespace
}  // namespace vb
