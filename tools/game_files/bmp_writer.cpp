/*
 * Serialises a BmpFileSpec into BMP bytes: the 14-byte file header and the 40-byte info header in
 * little-endian order, then the palette and pixel bytes copied unchanged. rgba_bmp_file turns RGBA
 * pixels into a 32-bit spec and passes it to write_bmp_file.
 */
#include "game_files/bmp_writer.h"

#include <utility>

#include "common/little_endian.h"

namespace vb::test {

Bytes write_bmp_file(const BmpFileSpec& spec) {
  // Pixels start right after both headers (14 + 40 = 54 bytes) and the palette, so a 1024-byte
  // palette puts them at 1078.
  const auto data_offset = static_cast<std::uint32_t>(54 + spec.palette.size());
  Bytes out;
  append_u16le(out, spec.type);
  append_u32le(out, static_cast<std::uint32_t>(data_offset + spec.pixel_data.size()));
  append_u32le(out, 0);
  append_u32le(out, data_offset);
  append_u32le(out, 40);
  append_u32le(out, spec.width);
  append_u32le(out, spec.height);
  append_u16le(out, 1);
  append_u16le(out, spec.bit_count);
  append_u32le(out, 0);
  append_u32le(out, static_cast<std::uint32_t>(spec.pixel_data.size()));
  append_u32le(out, 2835);
  append_u32le(out, 2835);
  append_u32le(out, spec.colours_used);
  append_u32le(out, 0);
  out.insert(out.end(), spec.palette.begin(), spec.palette.end());
  out.insert(out.end(), spec.pixel_data.begin(), spec.pixel_data.end());
  return out;
}

}  // namespace vb::test

namespace vb::test {

Bytes rgba_bmp_file(std::uint32_t width, std::uint32_t height, const Bytes& rgba_pixels) {
  BmpFileSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bit_count = 32;
  spec.pixel_data = rgba_pixels;
  // Swaps bytes 0 and 2 of each 4-byte pixel, so R, G, B, A is stored as B, G, R, A; a trailing
  // partial pixel is left as it is.
  for (std::size_t i = 0; i + 3 < spec.pixel_data.size(); i += 4) std::swap(spec.pixel_data[i], spec.pixel_data[i + 2]);
  return write_bmp_file(spec);
}

}  // namespace vb::test
