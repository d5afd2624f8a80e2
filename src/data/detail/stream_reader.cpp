/*
 * Implements the bounded, buffered reader. Each request first passes reserve, which takes its size
 * from left_, the bytes not yet requested, so a count larger than the file fails before anything
 * is allocated. Then take, buffer_at_least or the piece loop moves the bytes, either out of the
 * read-ahead buffer [begin_, end_) or straight from the descriptor, and takes them from unread_,
 * the bytes not yet read. Only buffer_at_least compacts or grows the buffer. Skips also pass
 * through it, so unread_ matches what the descriptor has given.
 */
#include "data/detail/stream_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <string>

#include "common/quoted_name.h"

namespace vb::detail {
namespace {

constexpr std::uint64_t kUnknownSize = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kPieceSize = std::size_t{1} << 22;
// Well inside a core's cache, which holds a piece of records from the read to the decode; a
// request of at least half of it goes straight to its storage.
constexpr std::size_t kBufferSize = std::size_t{1} << 17;

// Gives the bytes from the current position to the end of a regular file. Anything else, or a
// failed stat or seek, gives kUnknownSize, and a position past the end gives 0.
std::uint64_t bytes_left(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return kUnknownSize;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return kUnknownSize;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const auto at = static_cast<std::uint64_t>(position);
  return at >= size ? 0 : size - at;
}

}  // namespace

StreamReader::StreamReader(GameFileSource source)
    : fd_(source.fd), left_(std::min(bytes_left(source.fd), source.byte_limit)), unread_(left_) {}

bool StreamReader::size_known() const { return left_ != kUnknownSize; }

IoStatus StreamReader::reserve(std::uint64_t byte_count) {
  // With no known size there is nothing to check against, and the reads themselves stop at the end
  // of the input.
  if (left_ == kUnknownSize) return {};
  if (byte_count > left_) return IoErrorKind::unexpected_end_of_file;
  left_ -= byte_count;
  return {};
}

IoStatus StreamReader::reserve_block(std::uint64_t count, std::uint64_t record_size) {
  // The product is checked before it is formed. For example, count 2^62 with 8-byte records would
  // wrap, so it fails as a short file does.
  if (record_size != 0 && count > std::numeric_limits<std::uint64_t>::max() / record_size) {
    return IoErrorKind::unexpected_end_of_file;
  }
  const std::uint64_t total = count * record_size;
  if (total > std::numeric_limits<std::size_t>::max() / 2) return IoErrorKind::unexpected_end_of_file;
  return reserve(total);
}

std::size_t StreamReader::pieces_per_buffer(std::size_t record_size) const {
  // Records per piece: 40-byte records give 131072 / 40 = 3276 per fill. A record larger than the
  // buffer still gets one per piece.
  return std::max<std::size_t>(1, kBufferSize / record_size);
}

std::size_t StreamReader::unknown_size_piece(std::size_t element_size) const {
  // Elements per piece when the size is unknown: 4 MiB divided by the element size, and at least
  // 1. For example, 8-byte elements give 524288 per piece.
  return std::max<std::size_t>(1, kPieceSize / element_size);
}

IoStatus StreamReader::buffer_at_least(std::size_t wanted) {
  if (end_ - begin_ >= wanted) return {};
  // The buffered bytes move to the front, into a larger buffer when they must.
  const std::size_t held = end_ - begin_;
  if (wanted > capacity_) {
    // No more than the game file holds, for the many small ones.
    const std::uint64_t in_file = unread_ == kUnknownSize ? kBufferSize : held + unread_;
    const std::size_t capacity =
        static_cast<std::size_t>(std::max<std::uint64_t>(wanted, std::min<std::uint64_t>(kBufferSize, in_file)));
    std::unique_ptr<std::uint8_t[]> larger;
    const auto allocate = [&] { larger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity); };
    // An allocation failure returns here before buffer_ is replaced, so the bytes already buffered
    // stay as they were.
    if (IoStatus allocated = allocate_for_read(allocate); !allocated) return allocated;
    if (held > 0) std::memcpy(larger.get(), buffer_.get() + begin_, held);
    buffer_ = std::move(larger);
    capacity_ = capacity;
  } else if (held > 0 && begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, held);
  }
  begin_ = 0;
  end_ = held;
  while (end_ < wanted) {
    // Each read is capped at unread_, so it never passes the game file's end or its limit. With an
    // unknown size, only the free room limits it.
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(capacity_ - end_, unread_));
    const IoResult<std::size_t> got = read_some(fd_, std::span(buffer_.get() + end_, room));
    if (!got) return got.error();
    // A read that returns nothing before `wanted` is reached means the input ended early.
    if (*got == 0) return IoErrorKind::unexpected_end_of_file;
    end_ += *got;
    if (unread_ != kUnknownSize) unread_ -= *got;
  }
  return {};
}

IoStatus StreamReader::take(std::span<std::uint8_t> out) {
  const std::size_t buffered = std::min(end_ - begin_, out.size());
  if (buffered > 0) {
    std::memcpy(out.data(), buffer_.get() + begin_, buffered);
    begin_ += buffered;
    out = out.subspan(buffered);
  }
  if (out.empty()) return {};
  // When out is still unfilled here, the buffer has been emptied. A remainder of 64 KiB or more is
  // then read straight into out without the extra copy.
  if (out.size() >= kBufferSize / 2) {
    if (IoStatus status = read_exact(fd_, out); !status) return status;
    if (unread_ != kUnknownSize) unread_ -= out.size();
    return {};
  }
  if (IoStatus status = buffer_at_least(out.size()); !status) return status;
  std::memcpy(out.data(), buffer_.get() + begin_, out.size());
  begin_ += out.size();
  return {};
}

IoStatus StreamReader::read(std::span<std::uint8_t> buffer) {
  // reserve runs before take, so a request past the end fails without reading anything.
  if (IoStatus status = reserve(buffer.size()); !status) return status;
  return take(buffer);
}

IoResult<Bytes> StreamReader::read_block(std::uint64_t count, std::uint64_t record_size) {
  if (IoStatus status = reserve_block(count, record_size); !status) return status.error();
  Bytes bytes;
  if (IoStatus status = read_reserved(count * record_size, bytes); !status) return status.error();
  return bytes;
}

IoStatus StreamReader::skip(std::uint64_t byte_count) {
  if (IoStatus status = reserve(byte_count); !status) return status;
  while (byte_count > 0) {
    // Skipped bytes are read and dropped a buffer at a time, so a pipe can be skipped too and
    // unread_ stays exact.
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, byte_count));
    if (IoStatus status = buffer_at_least(piece); !status) return status;
    begin_ += piece;
    byte_count -= piece;
  }
  return {};
}

IoStatus read_signed_header(StreamReader& in, std::span<std::uint8_t> header, const char (&signature)[5],
                            bool line_feed) {
  if (IoStatus status = in.read(header); !status) return status;
  // Only the first four bytes are compared; the fifth char of the signature array is its
  // terminator.
  if (std::memcmp(header.data(), signature, 4) == 0) return {};
  std::string line = "Unexpected file signature ";
  line += quoted_name(std::string_view(reinterpret_cast<const char*>(header.data()), 4));
  line += '!';
  if (line_feed) line += '\n';
  write_standard_error(line);
  return IoErrorKind::other;
}

}  // namespace vb::detail
