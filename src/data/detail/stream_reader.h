#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "common/file_io.h"
#include "common/io_result.h"
#include "data/game_file_source.h"
#include "data/map_record_bytes.h"

namespace vb::detail {

// Reads the pieces of a game file in sequence from an open file. Counts in these files come
// from the file itself, so every request is compared with the bytes left before anything is
// allocated: a file that claims more than it holds fails as a short file does.
//
// Small requests are served from a buffer that reads ahead, never past the game file's end, so
// that a file of many small arrays costs few system calls; large arrays are read straight into
// their storage.
class StreamReader {
 public:
  // Takes the bytes left from the file's size and position, and no more than the source's
  // limit; for a file without a size (a pipe) and no limit, requests are read in pieces, so a
  // false count still ends at the end of the input.
  explicit StreamReader(GameFileSource source);

  // False for a pipe without a limit: its counts cannot be checked before the read.
  bool size_known() const;

  IoStatus read(std::span<std::uint8_t> buffer);
  // count × record_size bytes, the product formed without overflow.
  IoResult<Bytes> read_block(std::uint64_t count, std::uint64_t record_size);
  IoStatus skip(std::uint64_t byte_count);
  // Reads count elements stored as their bytes in memory straight into the list's storage; on
  // failure the list holds the elements read before the failing piece.
  template <class T, class Allocator>
  IoStatus read_array(std::uint64_t count, std::vector<T, Allocator>& out);
  // Reads count records of record_size bytes a piece of whole records at a time, in the
  // buffer, which is small enough to stay in the cache while the piece is decoded:
  // visit(const std::uint8_t* records, std::size_t record_count) for each piece, in order,
  // returning IoStatus; its first failure ends the read. A count the file cannot hold fails
  // before any piece is read.
  template <class Visit>
  IoStatus read_pieces(std::uint64_t count, std::size_t record_size, Visit visit);

 private:
  IoStatus reserve(std::uint64_t byte_count);
  IoStatus reserve_block(std::uint64_t count, std::uint64_t record_size);
  // The elements of a request already reserved: all at once when the size is known, otherwise
  // in pieces, so that the list only grows as far as the input goes.
  template <class T, class Allocator>
  IoStatus read_reserved(std::uint64_t count, std::vector<T, Allocator>& out);
  // Fills out with the buffered bytes and then the file's.
  IoStatus take(std::span<std::uint8_t> out);
  // Makes at least `wanted` bytes buffered, reading ahead as far as the buffer and the game
  // file go.
  IoStatus buffer_at_least(std::size_t wanted);
  std::size_t pieces_per_buffer(std::size_t record_size) const;
  std::size_t unknown_size_piece(std::size_t element_size) const;

  int fd_;
  std::uint64_t left_;    // not yet requested
  std::uint64_t unread_;  // not yet read from the file
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // the buffered bytes not yet taken: [begin_, end_)
  std::size_t end_ = 0;
};

template <class T, class Allocator>
IoStatus StreamReader::read_array(std::uint64_t count, std::vector<T, Allocator>& out) {
  out.clear();
  if (IoStatus status = reserve_block(count, sizeof(T)); !status) return status;
  return read_reserved(count, out);
}

template <class T, class Allocator>
IoStatus StreamReader::read_reserved(std::uint64_t count, std::vector<T, Allocator>& out) {
  static_assert(std::is_trivially_copyable_v<T>);
  const std::uint64_t piece = size_known() ? count : unknown_size_piece(sizeof(T));
  while (out.size() < count) {
    const std::size_t first = out.size();
    const std::size_t size = first + static_cast<std::size_t>(std::min<std::uint64_t>(piece, count - first));
    if (IoStatus grown = resize_for_read(out, size); !grown) return grown;
    const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(out.data() + first),
                                        (out.size() - first) * sizeof(T));
    if (IoStatus status = take(bytes); !status) {
      out.resize(first);
      return status;
    }
  }
  return {};
}

template <class Visit>
IoStatus StreamReader::read_pieces(std::uint64_t count, std::size_t record_size, Visit visit) {
  if (IoStatus status = reserve_block(count, record_size); !status) return status;
  if (record_size == 0) return {};
  const std::size_t piece_records = pieces_per_buffer(record_size);
  while (count > 0) {
    const std::size_t records = static_cast<std::size_t>(std::min<std::uint64_t>(count, piece_records));
    if (IoStatus status = buffer_at_least(records * record_size); !status) return status;
    if (IoStatus status = visit(static_cast<const std::uint8_t*>(buffer_.get() + begin_), records); !status) {
      return status;
    }
    begin_ += records * record_size;
    count -= records;
  }
  return {};
}

// Reads a header that begins with a four-byte signature. A wrong signature is written to
// standard error as "Unexpected file signature "XXXX"!" (with a line feed when asked) and
// fails with `other`.
IoStatus read_signed_header(StreamReader& in, std::span<std::uint8_t> header, const char (&signature)[5],
                            bool line_feed);

// Reads count records of record_size bytes into out, each decoded by decode(const uint8_t*
// record, T& element) into a value-initialised element of the list (in place: a large record
// returned by value and then copied costs twice as much); out holds what was read when the read
// fails. The decoder and the record size are template arguments, so that the loop over each
// piece is compiled for them.
template <auto decode, std::size_t record_size, class T>
IoStatus read_records(StreamReader& in, std::uint64_t count, std::vector<T>& out) {
  out.clear();
  return in.read_pieces(count, record_size, [&](const std::uint8_t* records, std::size_t record_count) -> IoStatus {
    // The count has been checked against the file's size by now; the records are larger in
    // memory than in the file.
    if (out.empty() && in.size_known()) {
      if (IoStatus reserved = reserve_for_read(out, count); !reserved) return reserved;
    }
    const std::size_t first = out.size();
    if (IoStatus grown = resize_for_read(out, first + record_count); !grown) return grown;
    for (std::size_t i = 0; i < record_count; ++i) decode(records + i * record_size, out[first + i]);
    return {};
  });
}

// Reads count records kept byte for byte.
template <std::size_t N>
IoStatus read_raw_records(StreamReader& in, std::uint64_t count, std::vector<RecordBytes<N>>& out) {
  return in.read_array(count, out);
}

// Reads count little-endian integers.
template <class Int, class Allocator>
IoStatus read_little_endian(StreamReader& in, std::uint64_t count, std::vector<Int, Allocator>& out) {
  static_assert(std::is_integral_v<Int>);
  IoStatus status = in.read_array(count, out);
  if constexpr (std::endian::native != std::endian::little) {
    for (Int& value : out) {
      auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof(Int)>>(value);
      std::reverse(bytes.begin(), bytes.end());
      value = std::bit_cast<Int>(bytes);
    }
  }
  return status;
}

}  // namespace vb::detail
