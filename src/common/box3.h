#pragma once

#include <limits>

#include "common/vec3.h"

namespace vb {

// An axis-aligned box; "empty" has every min at +infinity and every max at -infinity.
struct Box3 {
  float min_x = std::numeric_limits<float>::infinity();
  float min_y = std::numeric_limits<float>::infinity();
  float min_z = std::numeric_limits<float>::infinity();
  float max_x = -std::numeric_limits<float>::infinity();
  float max_y = -std::numeric_limits<float>::infinity();
  float max_z = -std::numeric_limits<float>::infinity();

  friend bool operator==(const Box3&, const Box3&) = default;
};

inline Box3 make_box(const Vec3& min, const Vec3& max) {
  return Box3{min[0], min[1], min[2], max[0], max[1], max[2]};
}

// The cube of half side `reach` around `centre` (a point's own box for reach 0).
inline Box3 box_around(const Vec3& centre, float reach) {
  return Box3{centre[0] - reach, centre[1] - reach, centre[2] - reach,
              centre[0] + reach, centre[1] + reach, centre[2] + reach};
}

inline Vec3 box_centre(const Box3& box) {
  return Vec3{(box.min_x + box.max_x) * 0.5f, (box.min_y + box.max_y) * 0.5f,
              (box.min_z + box.max_z) * 0.5f};
}

// Touching boxes are not separated; an empty box is separated from everything.
inline bool boxes_separated(const Box3& a, const Box3& b) {
  return a.max_x < b.min_x || a.min_x > b.max_x || a.max_y < b.min_y || a.min_y > b.max_y ||
         a.max_z < b.min_z || a.min_z > b.max_z;
}

// Overlap with a volume on every axis: boxes that only touch do not overlap.
inline bool boxes_overlap_strictly(const Box3& a, const Box3& b) {
  return a.max_x > b.min_x && b.max_x > a.min_x && a.max_y > b.min_y && b.max_y > a.min_y &&
         a.max_z > b.min_z && b.max_z > a.min_z;
}

}  // namespace vb
