#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace vb {

// A ring of records without present flags: all of them always exist, and the write counter
// (never wrapped back) tells how many were ever written.
template <class Record, std::size_t Size>
struct WorldRing {
  static_assert(std::has_single_bit(Size), "ring sizes are powers of two");
  static constexpr std::size_t kSize = Size;

  std::uint32_t counter = 0;
  std::array<Record, Size> records{};

  friend bool operator==(const WorldRing&, const WorldRing&) = default;
};

// Writes over the oldest record.
template <class Record, std::size_t Size>
void push_ring_record(WorldRing<Record, Size>& ring, const Record& record) {
  ring.records[ring.counter & (Size - 1)] = record;
  ++ring.counter;
}

}  // namespace vb
