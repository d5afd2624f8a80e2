#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/file_io.h"
#include "common/io_result.h"
#include "data/game_file_source.h"

namespace vb::detail {

// Reads the pieces of a game file in sequence from an open file. Counts in these files come
// from the file itself, so every request is compared with the bytes left before anything is
// allocated: a file that claims more than it holds fails as a short file does.
class StreamReader {
 public:
  // Takes the bytes left from the file's size and position, and no more than the source's
  // limit; for a file without a size (a pipe) and no limit, requests are read in pieces, so a
  // false count still ends at the end of the input.
  explicit StreamReader(GameFileSource source);

  int fd() const { return fd_; }

  IoStatus read(std::span<std::uint8_t> buffer);
  // count × record_size bytes, the product formed without overflow.
  IoResult<Bytes> read_block(std::uint64_t count, std::uint64_t record_size);
  IoStatus skip(std::uint64_t byte_count);

 private:
  IoStatus reserve(std::uint64_t byte_count);

  int fd_;
  std::uint64_t left_;
};

// Reads a header that begins with a four-byte signature. A wrong signature is written to
// standard error as "Unexpected file signature "XXXX"!" (with a line feed when asked) and
// fails with `other`.
IoStatus read_signed_header(StreamReader& in, std::span<std::uint8_t> header, const char (&signature)[5],
                            bool line_feed);

// Reads count records of record_size bytes and decodes each with decode(const uint8_t*).
template <class T, class Decode>
IoStatus read_records(StreamReader& in, std::uint64_t count, std::size_t record_size,
                      std::vector<T>& out, Decode decode) {
  IoResult<Bytes> bytes = in.read_block(count, record_size);
  if (!bytes) return bytes.error();
  out.resize(static_cast<std::size_t>(count));
  const std::uint8_t* p = bytes->data();
  for (T& record : out) {
    record = decode(p);
    p += record_size;
  }
  return {};
}

}  // namespace vb::detail
