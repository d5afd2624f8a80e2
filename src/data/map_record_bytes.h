#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vb {

// A fixed-size record of a game file kept byte for byte: fields that no reader names here are
// decoded by their users with the little-endian helpers.
template <std::size_t N>
using RecordBytes = std::array<std::uint8_t, N>;

// An integer box as the map files store it.
struct MapIntBox {
  std::array<std::int32_t, 3> centre{};
  std::array<std::int32_t, 3> half_extent{};

  friend bool operator==(const MapIntBox&, const MapIntBox&) = default;
};

}  // namespace vb
