#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "common/box3.h"
#include "level/bbox_tree.h"
#include "level/level_polygons.h"

namespace vb {

// The obstacle planes of one item of a polygon tree.
struct CachedPolygonPlanes {
  std::uint32_t first_plane = 0;  // in PolygonPlaneCache::planes
  std::uint8_t count = 0;         // 6..20; 0 for a degenerate polygon or an id that names none
  std::uint8_t pane = 0;          // 1 for a glass pane, which a disabled mask bit lets through
  std::uint16_t polygon = 0;      // the map polygon index
  std::uint32_t face_mask = 0;
};

// The obstacle planes of every polygon of a polygon tree for one box, entry i for item i of the
// tree. A polygon's planes depend only on the polygon and the box, so a caller that tests the
// same box many times against a level that does not change (the navigation build) makes them
// once. Read-only once built: any number of threads may share it.
struct PolygonPlaneCache {
  Box3 box;
  std::vector<CachedPolygonPlanes> entries;
  std::vector<std::array<float, 4>> planes;
  // The offsets of every entry's first six planes, whose normals are -x, +x, -y, +y, -z, +z (the
  // box that holds the volume), for the quick tests that most polygons fail, four entries at a
  // time: plane k of entry i at k * axis_row + i. Each row ends in kAxisRowSpare entries of
  // +infinity, which miss every test.
  std::size_t axis_row = 0;
  std::vector<float> axis_offsets;
  // Whether the tree's boxes are nested (polygon_tree_boxes_nested), so that its leaves near a
  // run of queries can be collected once (NearbyPolygonLeaves).
  bool nested_boxes = false;
};

inline constexpr std::size_t kAxisRowSpare = 3;

// A box's six bounds to the bit. A cache serves only a box of the same bits: bounds that are
// equal but for a zero's sign can give planes whose values differ in that sign.
inline std::array<std::uint32_t, 6> box_bits(const Box3& box) {
  return {std::bit_cast<std::uint32_t>(box.min_x), std::bit_cast<std::uint32_t>(box.min_y),
          std::bit_cast<std::uint32_t>(box.min_z), std::bit_cast<std::uint32_t>(box.max_x),
          std::bit_cast<std::uint32_t>(box.max_y), std::bit_cast<std::uint32_t>(box.max_z)};
}

// The cache for `box` over the tree's items, the planes built exactly as each query builds them.
PolygonPlaneCache build_polygon_plane_cache(const PolygonTree& tree, const LevelPolygons& map, const Box3& box);

}  // namespace vb
