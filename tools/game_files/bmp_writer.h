#pragma once

#include <cstdint>

#include "common/file_io.h"

namespace vb::test {

// A BMP file as the game reads it: the two headers, then the palette and pixel data exactly as
// given (no row padding added).
struct BmpFileSpec {
  std::uint16_t type = 0x4D42;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bit_count = 32;
  std::uint32_t colours_used = 0;
  Bytes palette{};   // as stored: blue, green, red, fourth byte per entry
  Bytes pixel_data{};  // as stored
};

Bytes write_bmp_file(const BmpFileSpec& spec);

}  // namespace vb::test

namespace vb::test {

// A 32-bit BMP of the given pixels: 4 bytes R, G, B, A each, bottom row first (as the game's
// reader gives them back).
Bytes rgba_bmp_file(std::uint32_t width, std::uint32_t height, const Bytes& rgba_pixels);

}  // namespace vb::test
