#pragma once

#include <string>
#include <string_view>

namespace vb::test {

// Writes a netpbm picture (P5 or P6 text) as a PNG through ImageMagick, without date or time
// chunks so that rewriting an unchanged picture changes no byte. False when ImageMagick fails.
bool write_png(const std::string& path, const std::string& netpbm);

// A PNG decoded by ImageMagick into 8-bit netpbm text of `format` ("ppm" or "pgm"); empty when it
// cannot be read.
std::string read_png_as(const std::string& path, std::string_view format);

}  // namespace vb::test
