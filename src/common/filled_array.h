#pragma once

#include <array>
#include <cstddef>

namespace vb {

// An array with every element set to one value, usable in default member initialisers.
template <class T, std::size_t N>
constexpr std::array<T, N> filled_array(T value) {
  std::array<T, N> array{};
  array.fill(value);
  return array;
}

}  // namespace vb
