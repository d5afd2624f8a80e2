#pragma once

#include <string_view>

#include "common/io_result.h"
#include "data/game_file_source.h"
#include "data/rgba_image.h"

namespace vb {

struct ConsoleLog;

// A decoded picture: rows in the file's order (bottom row first for an ordinary BMP); the
// fourth byte is the palette entry's for 8-bit, 255 for 16-bit, as stored for 32-bit pictures.
using BmpImage = RgbaImage;

// Decodes an uncompressed 8-, 16- (5:5:5) or 32-bit BMP from the file's position. The palette
// and pixels are taken to follow the 54 header bytes, rows back to back.
IoResult<BmpImage> read_bmp(GameFileSource source, ConsoleLog& log);

// Writes a 16-bit 5:5:5 BMP with ordered dithering (save thumbnails), replacing the file
// through a temporary beside it (see write_whole_file).
bool write_bmp16(const RgbaImage& image, std::string_view path, ConsoleLog& log);

}  // namespace vb
