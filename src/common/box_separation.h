#pragma once

#include <xmmintrin.h>

#include <cstddef>
#include <limits>

#include "common/box3.h"
#include "common/vec3.h"

namespace vb {

// boxes_separated(box, query) for many boxes against one query, in two vector compares a box:
// the same answers, also for bounds that are not numbers (which separate nothing either way).
class SeparatedFrom {
 public:
  explicit SeparatedFrom(const Box3& query)
      : high_(_mm_setr_ps(query.max_x, query.max_y, query.max_z, std::numeric_limits<float>::infinity())),
        low_(_mm_setr_ps(-std::numeric_limits<float>::infinity(), query.min_x, query.min_y, query.min_z)) {}

  bool operator()(const Box3& box) const {
    // The box's six floats read in place, lanes min x, y, z, max x against the query's max (the
    // last lane never exceeds infinity) and min z, max x, y, z against its min (the first lane is
    // never below -infinity). A copy first would cost a stalled load a box.
    static_assert(sizeof(Box3) == 6 * sizeof(float) && offsetof(Box3, max_z) == 5 * sizeof(float));
    const float* bounds = &box.min_x;
    return separated(_mm_loadu_ps(bounds), _mm_loadu_ps(bounds + 2));
  }

  bool operator()(const Vec3& min, const Vec3& max) const {
    return separated(_mm_setr_ps(min[0], min[1], min[2], max[0]), _mm_setr_ps(min[2], max[0], max[1], max[2]));
  }

 private:
  bool separated(__m128 low_lanes, __m128 high_lanes) const {
    return _mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(low_lanes, high_), _mm_cmplt_ps(high_lanes, low_))) != 0;
  }

  __m128 high_;
  __m128 low_;
};

}  // namespace vb
