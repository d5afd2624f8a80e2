/*
 * Checks a BMP's headers against a size limit and the file length before pixels are allocated.
 */
#include "host/menu/detail/bmp_header.h"

#include "common/little_endian.h"

namespace vb::detail {

bool bmp_header_fits(std::span<const std::uint8_t> headers, std::uint64_t file_size, std::uint32_t max_side) {
  if (headers.size() < kBmpHeadersSize) return false;
  const std::uint32_t width = load_u32le(headers.data() + 18);
  const std::uint32_t height = load_u32le(headers.data() + 22);
  const std::uint16_t bit_count = load_u16le(headers.data() + 28);
  if (width > max_side || height > max_side) return false;
  // Counted in 64 bits without row padding: 640 x 480 at 24 bits claims 921600 bytes, so the file
  // needs 921654.
  const std::uint64_t pixel_bytes = std::uint64_t{width} * height * (bit_count / 8u);
  return kBmpHeadersSize + pixel_bytes <= file_size;
}

}  // namespace vb::detail
