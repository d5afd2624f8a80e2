#include "data/detail/stream_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <limits>

#include "common/quoted_name.h"

namespace vb::detail {
namespace {

constexpr std::uint64_t kUnknownSize = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kPieceSize = std::size_t{1} << 22;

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
    : fd_(source.fd), left_(std::min(bytes_left(source.fd), source.byte_limit)) {}

IoStatus StreamReader::reserve(std::uint64_t byte_count) {
  if (left_ == kUnknownSize) return {};
  if (byte_count > left_) return IoErrorKind::unexpected_end_of_file;
  left_ -= byte_count;
  return {};
}

IoStatus StreamReader::read(std::span<std::uint8_t> buffer) {
  if (IoStatus status = reserve(buffer.size()); !status) return status;
  return read_exact(fd_, buffer);
}

IoResult<Bytes> StreamReader::read_block(std::uint64_t count, std::uint64_t record_size) {
  if (record_size != 0 && count > std::numeric_limits<std::uint64_t>::max() / record_size) {
    return IoErrorKind::unexpected_end_of_file;
  }
  const std::uint64_t total = count * record_size;
  if (total > std::numeric_limits<std::size_t>::max() / 2) return IoErrorKind::unexpected_end_of_file;
  if (IoStatus status = reserve(total); !status) return status.error();
  Bytes bytes;
  // In pieces: when the size is unknown the block only grows as far as the input goes.
  while (bytes.size() < total) {
    const std::size_t piece = static_cast<std::size_t>(
        std::min<std::uint64_t>(kPieceSize, total - bytes.size()));
    if (IoStatus status = read_bytes_appending(fd_, piece, bytes); !status) return status.error();
  }
  return bytes;
}

IoStatus StreamReader::skip(std::uint64_t byte_count) {
  if (IoStatus status = reserve(byte_count); !status) return status;
  std::array<std::uint8_t, 4096> scratch{};
  while (byte_count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(scratch.size(), byte_count));
    if (IoStatus status = read_exact(fd_, std::span(scratch).first(piece)); !status) return status;
    byte_count -= piece;
  }
  return {};
}

IoStatus read_signed_header(StreamReader& in, std::span<std::uint8_t> header, const char (&signature)[5],
                            bool line_feed) {
  if (IoStatus status = in.read(header); !status) return status;
  if (std::memcmp(header.data(), signature, 4) == 0) return {};
  std::string line = "Unexpected file signature ";
  line += quoted_name(std::string_view(reinterpret_cast<const char*>(header.data()), 4));
  line += '!';
  if (line_feed) line += '\n';
  write_standard_error(line);
  return IoErrorKind::other;
}

}  // namespace vb::detail
