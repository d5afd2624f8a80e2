/*
 * Reads a BMP from the game files and sets its alpha from an optional colour key. PictureCache
 * calls read_keyed_picture when a name is loaded.
 */
#include "video_api/picture_cache.h"

#include "data/bmp_picture.h"

namespace vb {

void apply_picture_colour_key(RgbaImage& image, const std::optional<ColourBytes>& color_key) {
  // Only whole four-byte pixels are visited; trailing bytes are left untouched.
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    std::uint8_t* p = image.pixels.data() + i;
    // Only R, G and B are compared, and a keyed pixel loses its colour as well as its alpha.
    if (color_key && p[0] == (*color_key)[0] && p[1] == (*color_key)[1] && p[2] == (*color_key)[2]) {
      p[0] = p[1] = p[2] = p[3] = 0;
    } else {
      p[3] = 255;
    }
  }
}

std::optional<RgbaImage> read_keyed_picture(GameFilesystem& files, ConsoleLog& log, const ShortFileName& name,
                                            const std::optional<ColourBytes>& color_key) {
  IoResult<GameFileStream> stream = open_game_file_stream(files, name);
  if (!stream) return std::nullopt;
  IoResult<BmpImage> image = read_bmp(stream->source(), log);
  // Width is widened to size_t first, so 4 * width * height is computed in size_t.
  if (!image || image->pixels.size() < 4 * std::size_t{image->width} * image->height) return std::nullopt;
  apply_picture_colour_key(*image, color_key);
  return std::move(*image);
}

}  // namespace vb
