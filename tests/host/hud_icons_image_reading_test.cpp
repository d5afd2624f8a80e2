/*
 * Checks the HUD icon picture. prepare_hud_icons_image sets each pixel's alpha from its brightest
 * channel and overwrites the first eighth of the stored rows with a red-only copy of the last
 * eighth. load_hud_icons_image finds PANEL.BMP as a loose file or in the archive, decodes it and
 * prepares it. Rows are counted as stored, so in a bottom-up BMP row 0 is the picture's bottom
 * row. A failure returns nothing and logs one "Failed to read image file!" line naming the error.
 */
#include "video_api/hud_icons_image.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/log_lines.h"
#include "game_files/bmp_writer.h"
#include "game_files/game_directory_builder.h"
#include "game_files/run_command.h"
#include "support/game_filesystem_setup.h"

namespace vb {
namespace {

// A 32-bit picture 2 wide whose stored row k holds (10 k, 20 + k, 30 + k) in both pixels with
// alpha 200 + k.
Bytes rows_picture(std::uint32_t height) {
  Bytes pixels;
  for (std::uint32_t k = 0; k < height; ++k) {
    for (int x = 0; x < 2; ++x) {
      // BMP stores pixels as blue, green, red, alpha, so the red channel of stored row k is 10 k.
      const Bytes bgra = {static_cast<std::uint8_t>(30 + k), static_cast<std::uint8_t>(20 + k),
                          static_cast<std::uint8_t>(10 * k), static_cast<std::uint8_t>(200 + k)};
      pixels.insert(pixels.end(), bgra.begin(), bgra.end());
    }
  }
  return test::write_bmp_file({.width = 2, .height = height, .bit_count = 32, .pixel_data = pixels});
}

std::array<std::uint8_t, 4> pixel(const RgbaImage& image, std::uint32_t row, std::uint32_t column) {
  // Four bytes per pixel in R, G, B, A order, with rows of image.width pixels.
  const std::size_t at = 4 * (std::size_t{row} * image.width + column);
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// The expected alpha from the brightest channel b: for b = 128, 127 × 127 / 255 = 63, so 255 − 63
// = 192; b = 0 gives 0 and b = 255 gives 255.
std::uint8_t alpha_for(std::uint32_t brightest) { return static_cast<std::uint8_t>(255 - (255 - brightest) * (255 - brightest) / 255); }

TEST(HudIconsImageReading, TheBottomEighthBecomesARedCopyOfTheTopEighth) {
  RgbaImage image{2, 16, {}};
  for (std::uint32_t k = 0; k < 16; ++k) {
    for (int x = 0; x < 2; ++x) {
      const std::array<std::uint8_t, 4> p = {static_cast<std::uint8_t>(10 * k), static_cast<std::uint8_t>(20 + k),
                                             static_cast<std::uint8_t>(30 + k), 1};
      image.pixels.insert(image.pixels.end(), p.begin(), p.end());
    }
  }
  // The input alpha of 1 is replaced by the computed alpha in every pixel checked below.
  prepare_hud_icons_image(image);
  // r = 2: stored rows 0 and 1 copy rows 14 and 15, red only.
  EXPECT_EQ(pixel(image, 0, 1), (std::array<std::uint8_t, 4>{140, 0, 0, alpha_for(140)}));
  EXPECT_EQ(pixel(image, 1, 0), (std::array<std::uint8_t, 4>{150, 0, 0, alpha_for(150)}));
  // Row 2 keeps its colours; its brightest channel is blue, 32.
  EXPECT_EQ(pixel(image, 2, 0), (std::array<std::uint8_t, 4>{20, 22, 32, alpha_for(32)}));
  // Row 15 is a source row and keeps its colours; its red of 150 is its brightest channel.
  EXPECT_EQ(pixel(image, 15, 1), (std::array<std::uint8_t, 4>{150, 35, 45, alpha_for(150)}));
}

TEST(HudIconsImageReading, AlphaFollowsTheBrightestChannel) {
  struct Case {
    std::array<std::uint8_t, 3> rgb;
    std::uint8_t alpha;
  };
  // More worked values of alpha_for: 200 gives 255 − 55² / 255 = 244, and 1 gives 255 − 253 = 2.
  for (const Case& c : {Case{{10, 200, 30}, 244}, Case{{0, 0, 0}, 0}, Case{{255, 0, 0}, 255}, Case{{0, 128, 0}, 192},
                        Case{{0, 0, 64}, 112}, Case{{1, 1, 1}, 2}}) {
    // 7 rows: no copy, only the alpha.
    RgbaImage image{1, 7, {}};
    // Seven rows divided by 8 is 0 in integer division.
    for (int k = 0; k < 7; ++k) image.pixels.insert(image.pixels.end(), {c.rgb[0], c.rgb[1], c.rgb[2], 77});
    prepare_hud_icons_image(image);
    for (std::uint32_t k = 0; k < 7; ++k) {
      EXPECT_EQ(pixel(image, k, 0), (std::array<std::uint8_t, 4>{c.rgb[0], c.rgb[1], c.rgb[2], c.alpha}));
    }
  }
}

TEST(HudIconsImageReading, ThePictureIsReadFromItsLooseFile) {
  test::GameDirectoryBuilder game;
  const Bytes picture = rows_picture(8);
  // The same name exists in both places; the loose copy wins, since the archived one would not
  // decode.
  game.loose("PANEL.BMP", std::string(picture.begin(), picture.end()));
  game.archived("PANEL.BMP", "not a picture");
  game.write_archive();
  GameFilesystem files = test::open_quiet_filesystem(game);
  ConsoleLog log;
  const std::optional<RgbaImage> image = load_hud_icons_image(files, log);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 8u);
  // Eight rows give one copied row: row 0 takes row 7's red value of 70.
  EXPECT_EQ(pixel(*image, 0, 0), (std::array<std::uint8_t, 4>{70, 0, 0, alpha_for(70)}));
  EXPECT_EQ(pixel(*image, 1, 1), (std::array<std::uint8_t, 4>{10, 21, 31, alpha_for(31)}));
}

TEST(HudIconsImageReading, ALooseFileThatDoesNotOpenLeavesItToTheArchive) {
  test::GameDirectoryBuilder game;
  const Bytes picture = rows_picture(8);
  game.loose("PANEL.BMP", "x");
  game.archived("PANEL.BMP", std::string(picture.begin(), picture.end()));
  game.write_archive();
  GameFilesystem files = test::open_quiet_filesystem(game);
  // The loose file existed when the filesystem was opened but is gone at load time, so opening it
  // fails and the archived copy is read instead.
  std::filesystem::remove(game / "PANEL.BMP");
  ConsoleLog log;
  const std::optional<RgbaImage> image = load_hud_icons_image(files, log);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->height, 8u);
}

TEST(HudIconsImageReading, ALooseFileThatOpensIsTheAnswerEvenWhenItIsBad) {
  test::GameDirectoryBuilder game;
  const Bytes picture = rows_picture(8);
  // "BMbad" opens but ends early, and the archive is not tried.
  game.loose("PANEL.BMP", "BMbad");
  game.archived("PANEL.BMP", std::string(picture.begin(), picture.end()));
  game.write_archive();
  GameFilesystem files = test::open_quiet_filesystem(game);
  ConsoleLog log;
  EXPECT_FALSE(load_hud_icons_image(files, log));
  EXPECT_THAT(test::kept_lines(log), ::testing::ElementsAre("Failed to read image file! Error: unexpected_end_of_file!"));
}

TEST(HudIconsImageReading, AnArchivedPictureEndsWithItsEntry) {
  // The entry says 8 rows but holds 4; the next entry's bytes would complete it.
  test::GameDirectoryBuilder game;
  Bytes picture = rows_picture(8);
  // 32 bytes are 4 rows of 2 pixels at 4 bytes each.
  const Bytes rest(picture.end() - 32, picture.end());
  picture.resize(picture.size() - 32);
  game.archived("PANEL.BMP", std::string(picture.begin(), picture.end()));
  // The missing bytes follow directly in the next entry, yet the read must stop at the end of
  // PANEL.BMP.
  game.archived("NEXT.BMP", std::string(rest.begin(), rest.end()));
  game.write_archive();
  GameFilesystem files = test::open_quiet_filesystem(game);
  ConsoleLog log;
  EXPECT_FALSE(load_hud_icons_image(files, log));
  EXPECT_THAT(test::kept_lines(log), ::testing::ElementsAre("Failed to read image file! Error: unexpected_end_of_file!"));
}

TEST(HudIconsImageReading, AMissingPictureIsReportedAsNotFound) {
  test::GameDirectoryBuilder game;
  game.archived("OTHER.BMP", "x");
  game.write_archive();
  GameFilesystem files = test::open_quiet_filesystem(game);
  ConsoleLog log;
  EXPECT_FALSE(load_hud_icons_image(files, log));
  // Without any archive the name is still reported as not found.
  files.archive.reset();
  EXPECT_FALSE(load_hud_icons_image(files, log));
  EXPECT_THAT(test::kept_lines(log), ::testing::ElementsAre("Failed to read image file! Error: not_found!",
                                                            "Failed to read image file! Error: not_found!"));
}

TEST(HudIconsImageReading, AWholeIconPictureWrittenByImageMagick) {
  // 256 x 256 with an orange top icon row over black, as a 32-bit BMP.
  test::GameDirectoryBuilder game;
  const std::string panel = game / "PANEL.BMP";
  // Needs ImageMagick's convert command; the picture is written with an alpha channel so it stays
  // 32-bit.
  ASSERT_EQ(test::run_command("convert -size 256x32 xc:'rgb(200,100,50)' -size 256x224 xc:black -append "
                              "-type truecolor -define bmp3:alpha=true -alpha on BMP3:" + test::shell_quote(panel))
                .status,
            0);
  GameFilesystem files = test::open_quiet_filesystem(game);
  ConsoleLog log;
  const std::optional<RgbaImage> image = load_hud_icons_image(files, log);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 256u);
  ASSERT_EQ(image->height, 256u);
  // The top icon row is stored last; the bottom one becomes its red copy.
  EXPECT_EQ(pixel(*image, 255, 0), (std::array<std::uint8_t, 4>{200, 100, 50, alpha_for(200)}));
  EXPECT_EQ(pixel(*image, 224, 9), (std::array<std::uint8_t, 4>{200, 100, 50, alpha_for(200)}));
  EXPECT_EQ(pixel(*image, 0, 255), (std::array<std::uint8_t, 4>{200, 0, 0, alpha_for(200)}));
  EXPECT_EQ(pixel(*image, 31, 3), (std::array<std::uint8_t, 4>{200, 0, 0, alpha_for(200)}));
  // A black pixel's brightest channel is 0, so its alpha is 0.
  EXPECT_EQ(pixel(*image, 100, 7), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace vb
