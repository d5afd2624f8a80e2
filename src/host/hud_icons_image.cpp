/*
 * Loads the HUD icons picture and prepares it for drawing: read_picture opens the game file and
 * decodes it as a BMP, load_hud_icons_image logs a failed read and gives nothing, and a read
 * picture is converted in place by convert_hud_icons_image before it is handed back.
 */
#include "host/hud_icons_image.h"

#include <algorithm>
#include <string>

#include "common/file_io.h"
#include "data/bmp_picture.h"

namespace vb {

namespace {

// The loose file when it opens (its read is then the answer, good or bad), else the archive's
// entry, which ends where its size says.
IoResult<BmpImage> read_picture(GameFilesystem& files, const ShortFileName& name, ConsoleLog& log) {
  IoResult<GameFileStream> stream = open_game_file_stream(files, name);
  if (!stream) return stream.error();
  return read_bmp(stream->source(), log);
}

}  // namespace

void convert_hud_icons_image(RgbaImage& image) {
  const std::size_t width = image.width;
  const std::size_t height = image.height;
  // A buffer shorter than its stated size is left untouched, so both passes below stay within it.
  if (image.pixels.size() < 4 * width * height) return;
  if (height >= 8) {
    // r rows are copied: a 20-row picture gives r = 2, and rows 14 and 15 become red-only rows 0
    // and 1.
    const std::size_t r = height / 8;
    for (std::size_t k = 0; k < r; ++k) {
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* from = &image.pixels[4 * ((7 * r + k) * width + x)];
        std::uint8_t* to = &image.pixels[4 * (k * width + x)];
        const std::uint8_t red = from[0];
        const std::uint8_t alpha = from[3];
        to[0] = red;
        to[1] = 0;
        to[2] = 0;
        to[3] = alpha;
      }
    }
  }
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    const std::uint32_t brightest = std::max({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]});
    const std::uint32_t dark = 255 - brightest;
    // Worked values: max 255 keeps alpha 255, max 0 gives alpha 0, and max 128 gives dark 127 and
    // 255 - 127 * 127 / 255 = 255 - 63 = 192.
    image.pixels[i + 3] = static_cast<std::uint8_t>(255 - dark * dark / 255);
  }
}

std::optional<RgbaImage> load_hud_icons_image(GameFilesystem& files, ConsoleLog& log) {
  IoResult<BmpImage> image = read_picture(files, copy_upper_file_name(kHudIconsPicture), log);
  if (!image) {
    console_log_line(log, "Failed to read image file! Error: " + std::string(io_error_name(image.error())) + "!");
    return std::nullopt;
  }
  convert_hud_icons_image(*image);
  return std::move(*image);
}

}  // namespace vb
