#pragma once

#include <cstdint>
#include <span>

namespace vb {

// Bit `bit` of a bitset kept in 32-bit words (bit b % 32 of word b / 32): the hidden-polygon
// mask and the texture flag sets. A bit beyond the words is clear, so a short hidden-polygon
// mask leaves the polygons it does not cover visible.
inline bool word_bit_set(std::span<const std::uint32_t> words, std::uint64_t bit) {
  const std::uint64_t word = bit >> 5;
  return word < words.size() && ((words[word] >> (bit & 31u)) & 1u) != 0;
}

}  // namespace vb
