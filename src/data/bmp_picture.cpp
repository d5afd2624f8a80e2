/*
 * Reads BMP files with 8-, 16- or 32-bit pixels into RGBA bytes, and writes RGBA images as
 * dithered 16-bit BMP files. read_bmp checks the type, takes size, bit count and palette length
 * from the 40-byte info header, then reads the palette and pixel block through StreamReader, which
 * fails on a file too short for them. Rows stay in the file's order; none are flipped. write_bmp16
 * joins a 54-byte header to 5-5-5 pixels and replaces the target file whole.
 */
#include "data/bmp_picture.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "common/file_io.h"
#include "common/little_endian.h"
#include "common/number_format.h"
#include "data/console_log.h"
#include "data/detail/stream_reader.h"

namespace vb {
namespace {

// The bytes 'B', 'M' read as a little-endian 16-bit value.
constexpr std::uint16_t kBmpType = 0x4D42;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

void decode_8bit(const Bytes& indices, const std::array<std::uint8_t, 1024>& palette,
                 std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // Each index copies one 4-byte palette entry: index 7 takes bytes 28 to 31. The array always
    // holds 256 entries, so an index past the entries read gets zeros.
    std::copy_n(palette.begin() + 4 * indices[i], 4, pixels.begin() + 4 * i);
  }
}

void decode_16bit(const Bytes& values, std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i < values.size() / 2; ++i) {
    const std::uint16_t v = load_u16le(values.data() + 2 * i);
    // Red comes from bits 10 to 14, green from 5 to 9 and blue from 0 to 4, each shifted up 3, and
    // the top bit is ignored: 0x7FFF gives 248, 248, 248, 255.
    pixels[4 * i + 0] = static_cast<std::uint8_t>(((v >> 10) & 31) << 3);
    pixels[4 * i + 1] = static_cast<std::uint8_t>(((v >> 5) & 31) << 3);
    pixels[4 * i + 2] = static_cast<std::uint8_t>((v & 31) << 3);
    pixels[4 * i + 3] = 255;
  }
}

}  // namespace

IoResult<BmpImage> read_bmp(GameFileSource source, ConsoleLog& log) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, kFileHeaderSize> file_header{};
  if (IoStatus status = in.read(file_header); !status) return status.error();
  const std::uint16_t type = load_u16le(file_header.data());
  if (type != kBmpType) {
    std::string line = "Unexpected bitmap file type \"";
    append_u16_text(line, type);
    console_log_line(log, line + "\"!");
    return IoErrorKind::other;
  }
  std::array<std::uint8_t, kInfoHeaderSize> info{};
  if (IoStatus status = in.read(info); !status) return status.error();
  BmpImage image;
  image.width = load_u32le(info.data() + 4);
  image.height = load_u32le(info.data() + 8);
  const std::uint16_t bit_count = load_u16le(info.data() + 14);
  const std::uint32_t colours_used = load_u32le(info.data() + 32);
  // In 64 bits: a top-down picture (negative height) or a huge one then claims more bytes than
  // the file holds and fails as a short file, before its pixels are allocated.
  const std::uint64_t pixel_count = std::uint64_t{image.width} * image.height;

  switch (bit_count) {
    case 8: {
      // A count of 0, or of 256 and more, reads a full 256-entry palette; 16 reads 64 bytes.
      const std::uint32_t entries = colours_used >= 1 && colours_used <= 255 ? colours_used : 256;
      std::array<std::uint8_t, 1024> palette{};
      if (IoStatus status = in.read(std::span(palette).first(4 * entries)); !status) return status.error();
      // Entries are stored blue, green, red, fourth byte; swapping bytes 0 and 2 yields RGB order,
      // with the fourth byte kept as alpha.
      for (std::uint32_t i = 0; i < entries; ++i) std::swap(palette[4 * i], palette[4 * i + 2]);
      IoResult<Bytes> indices = in.read_block(pixel_count, 1);
      if (!indices) return indices.error();
      image.pixels.resize(4 * indices->size());
      decode_8bit(*indices, palette, image.pixels);
      break;
    }
    case 16: {
      IoResult<Bytes> values = in.read_block(pixel_count, 2);
      if (!values) return values.error();
      // Two input bytes per pixel become four output bytes.
      image.pixels.resize(2 * values->size());
      decode_16bit(*values, image.pixels);
      break;
    }
    case 32: {
      IoResult<Bytes> bytes = in.read_block(pixel_count, 4);
      if (!bytes) return bytes.error();
      image.pixels = std::move(*bytes);
      // In-place swap of bytes 0 and 2 turns each BGRA pixel into RGBA.
      for (std::size_t i = 0; i < image.pixels.size(); i += 4) std::swap(image.pixels[i], image.pixels[i + 2]);
      break;
    }
    default: {
      std::string line = "Unexpected bitmap bitcount \"";
      append_u16_text(line, bit_count);
      console_log_line(log, line + "\"!");
      return IoErrorKind::other;
    }
  }
  return image;
}

namespace {

Bytes bmp16_headers(const RgbaImage& image) {
  const std::uint32_t data_size = 2 * image.width * image.height;
  Bytes out;
  out.reserve(54);
  append_u16le(out, kBmpType);
  // File size: the 14-byte file header and 40-byte info header, then the pixel bytes.
  append_u32le(out, 54 + data_size);
  append_u32le(out, 0);
  append_u32le(out, 54);
  append_u32le(out, 40);
  append_u32le(out, image.width);
  append_u32le(out, image.height);
  // Planes 1, 16 bits a pixel, no compression, the pixel byte count, a resolution of 10000 both
  // ways, and 0 colours used and important.
  append_u16le(out, 1);
  append_u16le(out, 16);
  append_u32le(out, 0);
  append_u32le(out, data_size);
  append_u32le(out, 10000);
  append_u32le(out, 10000);
  append_u32le(out, 0);
  append_u32le(out, 0);
  return out;
}

Bytes bmp16_pixels(const RgbaImage& image) {
  Bytes out;
  const std::size_t count = std::size_t{image.width} * image.height;
  out.reserve(2 * count);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // A 2 by 2 ordered dither: offsets 0 and 4 on even rows, 6 and 2 on odd rows, added before the
    // low three bits are dropped.
    const std::uint32_t dither_base = (y % 2 == 0) ? 0 : 6;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint32_t d = (x % 2 == 0) ? dither_base : dither_base ^ 4;
      const std::size_t at = 4 * (std::size_t{y} * image.width + x);
      // An image shorter than its size says is written with black for the missing pixels.
      static constexpr std::uint8_t kBlack[4] = {};
      const std::uint8_t* p = at + 4 <= image.pixels.size() ? image.pixels.data() + at : kBlack;
      std::uint16_t value = 0;
      for (int c = 0; c < 3; ++c) {
        // Red, green and blue are shifted in that order, giving red in bits 10 to 14 as
        // decode_16bit reads it. The clamp keeps 250 + 6 = 256, which would give 32, at 31.
        value = static_cast<std::uint16_t>((value << 5) | std::min<std::uint32_t>((p[c] + d) >> 3, 31));
      }
      append_u16le(out, value);
    }
  }
  return out;
}

}  // namespace

bool write_bmp16(const RgbaImage& image, std::string_view path, ConsoleLog& log) {
  Bytes bytes = bmp16_headers(image);
  const Bytes pixels = bmp16_pixels(image);
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  // Replaced, never written in place: a link there is not followed, a named pipe does not hold
  // the save, and a failed write leaves the former picture whole.
  const std::optional<FileReplaceFailure> failure = replace_whole_file(path, bytes);
  if (!failure) return true;
  // The message names the step that failed, opening or writing, followed by the error kind's name.
  const std::string_view step = failure->at_open ? "Failed to open file \"" : "Failed to write file \"";
  console_log_line(log, std::string(step) + std::string(path) + "\" for writing. Error: " +
                            std::string(io_error_name(failure->kind)));
  return false;
}

}  // namespace vb
