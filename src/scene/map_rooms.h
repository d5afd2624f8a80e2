#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>

#include "data/map_geometry.h"

namespace vb {

// Calls visit(head, end) for each room of the map objects: a head (follower count 0 or more) and
// its followers, objects [head, end), the last room cut at the end of the span. Objects before a
// head that have no follower count of their own are passed over. A visit that returns a bool
// stops the walk by returning false.
template <class Visit>
void for_each_map_room(std::span<const MapObject> objects, Visit&& visit) {
  std::size_t k = 0;
  while (k < objects.size()) {
    const MapObject& head = objects[k];
    if (head.group_count < 0) {
      ++k;
      continue;
    }
    const std::size_t end = std::min(objects.size(), k + static_cast<std::size_t>(head.group_count) + 1);
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, std::uint32_t, std::uint32_t>, bool>) {
      if (!visit(static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(end))) return;
    } else {
      visit(static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(end));
    }
    k = end;
  }
}

}  // namespace vb
