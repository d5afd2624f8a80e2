/*
 * Reads PANEL.BMP from the game files and converts it in place for the HUD drawers. The result
 * goes to the caller or, on a read error, a logged line.
 */
#include "video_api/hud_icons_image.h"

#include <algorithm>
#include <string>

#include "common/io_error.h"
#include "data/bmp_picture.h"

namespace vb {

void prepare_hud_icons_image(RgbaImage& image) {
  const std::size_t width = image.width;
  const std::size_t height = image.height;
  // A picture whose pixels do not cover its size is left alone rather than read past.
  if (image.pixels.size() < width * height * 4) return;
  std::uint8_t* pixels = image.pixels.data();
  if (height >= 8) {
    // For example, height 256 gives rows = 32, so memory rows 0..31 take rows 224..255. Height 20
    // gives rows = 2, so rows 0 and 1 take rows 14 and 15.
    const std::size_t rows = height / 8;
    for (std::size_t k = 0; k < rows; ++k) {
      const std::uint8_t* from = pixels + (7 * rows + k) * width * 4;
      std::uint8_t* to = pixels + k * width * 4;
      for (std::size_t x = 0; x < width; ++x) {
        to[4 * x] = from[4 * x];
        to[4 * x + 1] = 0;
        to[4 * x + 2] = 0;
        to[4 * x + 3] = from[4 * x + 3];
      }
    }
  }
  for (std::size_t i = 0; i < width * height; ++i) {
    std::uint8_t* p = pixels + 4 * i;
    // The brightest channel sets the alpha: m = 0 gives 0, m = 255 gives 255, and m = 128 gives
    // 255 - 16129 / 255 = 255 - 63 = 192. The product is at most 65025, so it fits in 32 bits.
    const std::uint32_t m = std::max({p[0], p[1], p[2]});
    p[3] = static_cast<std::uint8_t>(255 - (255 - m) * (255 - m) / 255);
  }
}

std::optional<RgbaImage> load_hud_icons_image(GameFilesystem& files, ConsoleLog& log) {
  // The lambda gives one IoResult whether opening or reading failed, so both errors reach the same
  // message.
  IoResult<RgbaImage> image = [&]() -> IoResult<RgbaImage> {
    IoResult<GameFileStream> stream = open_game_file_stream(files, copy_upper_file_name(kHudIconsPictureName));
    if (!stream) return stream.error();
    return read_bmp(stream->source(), log);
  }();
  if (!image) {
    std::string line = "Failed to read image file! Error: ";
    line.append(io_error_name(image.error()));
    line += '!';
    console_log_line(log, std::move(line));
    return std::nullopt;
  }
  prepare_hud_icons_image(*image);
  return std::move(*image);
}

}  // namespace vb
