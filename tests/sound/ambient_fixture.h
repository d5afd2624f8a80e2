#pragma once

#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "common/little_endian.h"
#include "data/map_geometry.h"
#include "level/bbox_tree.h"
#include "level/bbox_tree_builders.h"

namespace vb::test {

inline constexpr std::size_t kAmbientAreaFieldOffset = 52;

// A map box from its integer corners whose ambient area field is `field` (-256 + area marks
// ambient area `area`).
inline MapObject ambient_box(std::array<std::int32_t, 3> min, std::array<std::int32_t, 3> max, std::int32_t field,
                             std::uint32_t area_kind = 0) {
  MapObject object;
  for (int a = 0; a < 3; ++a) {
    object.box.centre[a] = (min[a] + max[a]) / 2;
    object.box.half_extent[a] = (max[a] - min[a]) / 2;
  }
  object.area_kind = area_kind;
  store_u32le(object.raw.data() + kAmbientAreaFieldOffset, static_cast<std::uint32_t>(field));
  return object;
}

inline std::int32_t area_field(std::int32_t area) { return -256 + area; }

// The map box tree over all the boxes.
inline MapBoxTree box_tree(const std::vector<MapObject>& objects) {
  std::vector<std::uint16_t> ids(objects.size());
  std::iota(ids.begin(), ids.end(), std::uint16_t{0});
  MapBoxTree tree;
  build_map_box_tree(tree, ids, objects);
  return tree;
}

}  // namespace vb::test
