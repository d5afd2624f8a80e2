#include "extractor/detail/byte_copy.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include "common/file_io.h"
#include "extractor/detail/stop_signal.h"

namespace vb::detail {
namespace {

// Small enough to stay in a core's cache between the read and the write.
constexpr std::size_t kCopyPiece = std::size_t{1} << 18;
// Small enough that a stop request is seen well within a second, even on a slow disk.
constexpr std::size_t kKernelCopyPiece = std::size_t{1} << 22;
constexpr std::uint64_t kPageSize = 4096;
constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

bool offsets_fit(std::uint64_t offset, std::uint64_t length) {
  return offset <= kMaxOffset && length <= kMaxOffset - offset;
}

CopyStatus copy_through_buffer(int in_fd, std::uint64_t offset, int out_fd, std::uint64_t length) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyPiece)));
  while (length > 0) {
    if (stop_signal() != 0) return interrupted_copy();
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
    const std::span<std::uint8_t> bytes(buffer.data(), piece);
    if (IoStatus status = read_exact_at(in_fd, offset, bytes); !status) return {.input = status};
    if (IoStatus status = write_all(out_fd, bytes); !status) return {.output = status};
    offset += piece;
    length -= piece;
  }
  return {};
}

// The in-kernel copy moves whole cached pages only when the input and the output position lie
// alike within a page. Otherwise (a file inside a disc image starts on a 2048-byte sector, a
// track after its WAV header) it writes every output page in two halves, zero-filling the half
// not yet written, and costs more than a copy through a buffer.
bool pages_line_up(std::uint64_t in_offset, int out_fd) {
  const off_t out_offset = ::lseek(out_fd, 0, SEEK_CUR);
  return out_offset >= 0 && in_offset % kPageSize == static_cast<std::uint64_t>(out_offset) % kPageSize;
}

}  // namespace

CopyStatus interrupted_copy() { return {.output = IoErrorKind::interrupted}; }

IoStatus read_exact_at(int fd, std::uint64_t offset, std::span<std::uint8_t> buffer) {
  if (!offsets_fit(offset, buffer.size())) return IoErrorKind::other;
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = ::pread(fd, buffer.data() + done, buffer.size() - done,
                                static_cast<off_t>(offset + done));
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      return IoErrorKind::unexpected_end_of_file;
    } else if (errno != EINTR) {
      return io_error_from_errno(errno);
    }
  }
  return {};
}

IoStatus write_all_gathered(int fd, std::span<iovec> runs) {
  std::size_t written = 0;
  for (;;) {
    while (!runs.empty() && written >= runs.front().iov_len) {
      written -= runs.front().iov_len;
      runs = runs.subspan(1);
    }
    if (runs.empty()) return {};
    // A run written in part goes on from where the last call stopped.
    runs.front().iov_base = static_cast<std::uint8_t*>(runs.front().iov_base) + written;
    runs.front().iov_len -= written;
    written = 0;
    const ssize_t put = ::writev(fd, runs.data(), static_cast<int>(std::min<std::size_t>(runs.size(), IOV_MAX)));
    if (put > 0) {
      written = static_cast<std::size_t>(put);
    } else if (put == 0) {
      return IoErrorKind::write_zero;
    } else if (errno != EINTR) {
      return io_error_from_errno(errno);
    }
  }
}

CopyStatus copy_file_bytes(int in_fd, std::uint64_t offset, int out_fd, std::uint64_t length) {
  if (!offsets_fit(offset, length)) return {.input = IoErrorKind::other};
  if (!pages_line_up(offset, out_fd)) return copy_through_buffer(in_fd, offset, out_fd, length);
  off_t in_offset = static_cast<off_t>(offset);
  while (length > 0) {
    if (stop_signal() != 0) return interrupted_copy();
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length, kKernelCopyPiece));
    const ssize_t copied = ::copy_file_range(in_fd, &in_offset, out_fd, nullptr, piece, 0);
    if (copied > 0) {
      length -= static_cast<std::uint64_t>(copied);
    } else if (copied == 0) {
      return {.input = IoErrorKind::unexpected_end_of_file};
    } else if (errno != EINTR) {
      // Kernels and file systems without the in-kernel copy for these two files, and every
      // failure, which cannot tell which of the two files failed: the rest goes through a
      // buffer, which can (and meets the same failure again).
      return copy_through_buffer(in_fd, static_cast<std::uint64_t>(in_offset), out_fd, length);
    }
  }
  return {};
}

}  // namespace vb::detail
