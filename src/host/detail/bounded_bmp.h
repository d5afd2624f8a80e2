#pragma once

#include <cstdint>
#include <span>

#include "common/io_result.h"
#include "data/bmp_picture.h"
#include "data/console_log.h"

namespace vb::detail {

// Decodes a BMP held in memory, so that the decoder sees these bytes and nothing after them
// (an archive entry ends where the next one begins).
IoResult<BmpImage> read_bmp_from_bytes(std::span<const std::uint8_t> bytes, ConsoleLog& log);

// Whether a BMP's header names a picture that may be decoded from a file of `file_size` bytes:
// the two headers are there, neither side is above `max_side`, and the pixels it claims fit in
// the file. Checked before anything is allocated for the pixels.
bool bmp_header_fits(std::span<const std::uint8_t> header, std::uint64_t file_size, std::uint32_t max_side);

// The headers' size: what bmp_header_fits needs to see.
inline constexpr std::size_t kBmpHeadersSize = 54;

}  // namespace vb::detail
