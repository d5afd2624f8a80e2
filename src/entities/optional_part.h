#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vb {

// A part of an actor operation that a block may fill: a presence byte, then the record;
// an absent part keeps its record's defaults.
template <class Part>
struct OptionalPart {
  std::uint8_t present = 0;
  Part part{};

  friend bool operator==(const OptionalPart&, const OptionalPart&) = default;
};

// A presence byte followed by a fixed number of values, 0 while absent.
template <class T, std::size_t N>
struct OptionalGroup {
  std::uint8_t present = 0;
  std::array<T, N> values{};

  friend bool operator==(const OptionalGroup&, const OptionalGroup&) = default;
};

}  // namespace vb
