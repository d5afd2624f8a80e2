/*
 * Helpers for BMP input. One routes an in-memory BMP through the file-based read_bmp via an
 * anonymous memory file. The other checks a header's size and dimensions against a limit before
 * any pixels are read.
 */
#include "host/detail/bounded_bmp.h"

#include <sys/mman.h>

#include <cerrno>

#include "common/file_handle.h"
#include "common/file_io.h"
#include "common/little_endian.h"

namespace vb::detail {

IoResult<BmpImage> read_bmp_from_bytes(std::span<const std::uint8_t> bytes, ConsoleLog& log) {
  // memfd_create gives an in-memory file. The FileHandle owns it and closes it on every return
  // path.
  FileHandle file(::memfd_create("bmp", MFD_CLOEXEC));
  if (!file.is_open()) return io_error_from_errno(errno);
  if (IoStatus written = write_all(file.fd(), bytes); !written) return written.error();
  // Writing leaves the offset at the end, so the file is rewound before read_bmp reads it from the
  // start.
  if (IoStatus seek = seek_file(file.fd(), 0); !seek) return seek.error();
  return read_bmp(file.fd(), log);
}

bool bmp_header_fits(std::span<const std::uint8_t> header, std::uint64_t file_size, std::uint32_t max_side) {
  if (header.size() < kBmpHeadersSize) return false;
  // These are the standard BMP info-header offsets of width, height and bit count.
  const std::uint32_t width = load_u32le(header.data() + 18);
  const std::uint32_t height = load_u32le(header.data() + 22);
  const std::uint16_t bit_count = load_u16le(header.data() + 28);
  if (width > max_side || height > max_side) return false;
  // The product is taken in 64 bits, so sides up to max_side cannot overflow it. bit_count / 8
  // truncates, so for example a 100 × 50 image at 24 bits needs 15000 bytes after the headers.
  const std::uint64_t pixel_bytes = std::uint64_t{width} * height * (bit_count / 8u);
  return kBmpHeadersSize + pixel_bytes <= file_size;
}

}  // namespace vb::detail
