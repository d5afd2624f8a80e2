#pragma once

#include "level/bbox_tree.h"
#include "common/vec3.h"
#include "level/level_polygons.h"

namespace vb::detail {

// `box` (relative to a reference point) placed at `point`.
inline Box3 box_at(const Box3& box, const Vec3& point) {
  return Box3{point[0] + box.min_x, point[1] + box.min_y, point[2] + box.min_z,
              point[0] + box.max_x, point[1] + box.max_y, point[2] + box.max_z};
}

inline float smaller(float a, float b) { return a < b ? a : b; }
inline float larger(float a, float b) { return a > b ? a : b; }

inline Box3 box_union(const Box3& a, const Box3& b) {
  return Box3{smaller(a.min_x, b.min_x), smaller(a.min_y, b.min_y), smaller(a.min_z, b.min_z),
              larger(a.max_x, b.max_x),  larger(a.max_y, b.max_y),  larger(a.max_z, b.max_z)};
}

// The box shrunk by `amount` on every side.
inline Box3 shrink_box(const Box3& box, float amount) {
  return Box3{box.min_x + amount, box.min_y + amount, box.min_z + amount,
              box.max_x - amount, box.max_y - amount, box.max_z - amount};
}

}  // namespace vb::detail
