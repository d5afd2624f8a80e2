#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace vb::detail {

// Puts a record under its number in a dense list: numbers never given keep default records,
// and a number given again replaces the earlier record. Callers bound n before.
template <class T>
void store_numbered(std::vector<T>& list, std::size_t n, T&& record) {
  if (n >= list.size()) list.resize(n + 1);
  list[n] = std::move(record);
}

}  // namespace vb::detail
