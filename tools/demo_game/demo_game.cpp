/*
 * Builds the demo game's files in the directory of a GameDirectoryBuilder, then copies that
 * directory to the one asked for. The cut-scene, when asked for, is made first, because its name
 * (or an empty name when ffmpeg fails) goes to the tables. Tables, pictures, maps and entities are
 * then added as archive entries, which write_archive packs before the copy. The local helpers draw
 * the background's checker and the status bar's icon picture pixel by pixel.
 */
#include "demo_game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "demo_entities.h"
#include "demo_maps.h"
#include "demo_pictures.h"
#include "demo_tables.h"
#include "game_files/avi_clip.h"
#include "game_files/game_directory_builder.h"
#include "game_files/software_game.h"

namespace vb::demo {
namespace {

using test::GameDirectoryBuilder;
using test::HalEntry;

Bytes solid_picture(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
  return test::rgba_bmp_file(width, height, [colour](std::uint32_t x, std::uint32_t y) {
    // Squares of 16 pixels alternate: for (20, 0), 1 + 0 is odd and gives `colour`; the even
    // squares add 0x10 to each of red, green and blue.
    return ((x / 16 + y / 16) % 2) != 0 ? colour : colour + 0x00101010u;
  });
}

// Seven segments in a 16 x 32 digit cell: top, upper left, upper right, middle, lower left,
// lower right, bottom.
bool digit_pixel(std::uint32_t digit, std::uint32_t x, std::uint32_t y) {
  // Bit 0 is the top segment, then the order above: 1 is 0x24, bits 2 and 5, the two right
  // segments.
  constexpr std::uint8_t kSegments[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};
  const std::uint8_t lit = kSegments[digit % 10];
  const bool left = x >= 3 && x < 6, right = x >= 10 && x < 13, across = x >= 3 && x < 13;
  const bool upper = y >= 4 && y < 16, lower = y >= 16 && y < 28;
  return ((lit & 0x01) && across && y >= 4 && y < 7) || ((lit & 0x02) && left && upper) ||
         ((lit & 0x04) && right && upper) || ((lit & 0x08) && across && y >= 15 && y < 18) ||
         ((lit & 0x10) && left && lower) || ((lit & 0x20) && right && lower) || ((lit & 0x40) && across && y >= 25 && y < 28);
}

// PANEL.BMP: 8 x 8 icons of 32 x 32 pixels. Black is transparent on the status bar (the game
// takes each pixel's opacity from its brightness).
Bytes panel_picture() {
  return test::rgba_bmp_file(256, 256, [](std::uint32_t x, std::uint32_t y) -> std::uint32_t {
    // The top row holds 16 digit cells of 16 pixels; digit_pixel takes the digit modulo 10, so
    // cells 10 to 15 show 0 to 5 again.
    if (y < 32) return digit_pixel(x / 16, x % 16, y) ? 0xFFF0F0F0u : 0xFF000000u;
    // Icons are numbered eight to a row, so icon 8 starts the second row.
    const std::uint32_t icon = (y / 32) * 8 + x / 32, u = x % 32, v = y % 32;
    const bool edge = u < 3 || v < 3 || u >= 29 || v >= 29;
    if (icon == 8) {
      const bool cross = (u >= 12 && u < 20 && v >= 5 && v < 27) || (v >= 12 && v < 20 && u >= 5 && u < 27);
      return cross ? kHealthIconCentre : edge ? 0xFFE0E0E0u : 0xFF000000u;
    }
    if (icon == 9) return edge ? 0xFFC0D8FFu : (u >= 6 && u < 26 && v >= 6 && v < 26) ? kArmourIconCentre : 0xFF000000u;
    // The 0xBF mask keeps each channel at most 0xBF, so OR with 0x40 stays within a byte.
    const std::uint32_t hue = icon * 0x00254913u;
    return edge ? 0xFFE0E0E0u : 0xFF404040u | (hue & 0x00BFBFBFu);
  });
}

// The cut-scene into `path`: FFmpeg's test pattern with a quiet tone.
bool write_cutscene(const std::string& path) {
  const test::ClipSpec clip{.seconds = 1,
                            .size = "320x200",
                            .video_source = "testsrc",
                            .audio = {test::ClipAudio{.channels = "0.1*sin(2*PI*440*t)"}}};
  return test::write_avi_clip(path, clip);
}

}  // namespace

bool write_demo_game(const std::string& directory, const DemoOptions& options) {
  GameDirectoryBuilder game("");
  std::string cutscene;
  if (options.cutscene) {
    if (write_cutscene(game.path() + "/" + kCutsceneName)) {
      cutscene = kCutsceneName;
    } else {
      std::fputs("The ffmpeg command line could not make the cut-scene: the demo has none.\n", stderr);
    }
  }
  add_demo_tables(game, cutscene);
  add_demo_pictures(game);
  const auto add = [&](const std::string& name, Bytes contents) { game.archived(HalEntry{name, std::move(contents), {}, {}}); };
  add("BGR.BMP", solid_picture(64, 64, kBackgroundColour));
  add("PANEL.BMP", panel_picture());
  add_demo_maps(game);
  add_demo_entities(game);
  game.write_archive();

  std::error_code error;
  // The error_code overloads report failures rather than throw; a failed create_directories skips
  // the copy and reaches the message below.
  std::filesystem::create_directories(directory, error);
  if (!error) {
    std::filesystem::copy(game.path(), directory,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
  }
  if (error) {
    std::fprintf(stderr, "Failed to write the demo game directory %s: %s\n", directory.c_str(), error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace vb::demo
