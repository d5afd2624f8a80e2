#pragma once

#include <cstdint>
#include <span>

namespace vb::detail {

// The two headers of a BMP file: what bmp_header_fits looks at.
inline constexpr std::size_t kBmpHeadersSize = 54;

// Whether a BMP's headers name a picture that may be decoded from a file of `file_size` bytes:
// both headers are there, neither side is above `max_side`, and the pixels they claim fit in
// the file. Checked before anything is allocated for the pixels.
bool bmp_header_fits(std::span<const std::uint8_t> headers, std::uint64_t file_size, std::uint32_t max_side);

}  // namespace vb::detail
