/*
 * Loads the status bar picture through the game filesystem and converts it in place. The first
 * eighth of its rows in memory becomes a red-only copy of the last eighth, then every pixel's
 * alpha is set from its brightest channel.
 */
#include "host/video/hud_icons_image.h"

#include <algorithm>
#include <string>

#include "common/io_error.h"
#include "data/bmp_picture.h"

namespace vb {

void convert_hud_icons_image(RgbaImage& image) {
  const std::size_t width = image.width;
  const std::size_t height = image.height;
  // A decoded picture always holds width x height pixels; the guard keeps a hand-made record
  // from being read past its end.
  if (image.pixels.size() < 4 * width * height) return;
  std::uint8_t* pixels = image.pixels.data();
  // Below 8 rows the band would be empty, so only the alpha pass runs. With 64 rows, rows 56..63
  // are copied over rows 0..7.
  if (height >= 8) {
    const std::size_t band = height / 8;
    for (std::size_t row = 0; row < band; ++row) {
      const std::uint8_t* from = pixels + 4 * width * (7 * band + row);
      std::uint8_t* to = pixels + 4 * width * row;
      for (std::size_t x = 0; x < width; ++x) {
        to[4 * x + 0] = from[4 * x + 0];
        to[4 * x + 1] = 0;
        to[4 * x + 2] = 0;
        to[4 * x + 3] = from[4 * x + 3];
      }
    }
  }
  for (std::size_t i = 0; i < width * height; ++i) {
    std::uint8_t* p = pixels + 4 * i;
    const std::uint32_t dark = 255u - std::max({p[0], p[1], p[2]});
    // Alpha grows with the brightest channel: max 255 gives 255, max 0 gives 0, and max 128 gives
    // dark 127, so 255 - 16129 / 255 = 192. This pass also replaces the alpha the band copy took.
    p[3] = static_cast<std::uint8_t>(255u - dark * dark / 255u);
  }
}

std::optional<RgbaImage> load_hud_icons_image(GameFilesystem& files, ConsoleLog& log) {
  IoResult<RgbaImage> image = [&]() -> IoResult<RgbaImage> {
    IoResult<GameFileStream> stream = open_game_file_stream(files, copy_upper_file_name(kHudIconsPictureName));
    if (!stream) return stream.error();
    return read_bmp(stream->fd(), log);
  }();
  if (!image) {
    // Open and decode failures both end here with the same line.
    console_log_line(log, "Failed to read image file! Error: " + std::string(io_error_name(image.error())) + "!");
    return std::nullopt;
  }
  convert_hud_icons_image(*image);
  return std::move(*image);
}

}  // namespace vb
