#pragma once

#include <cstdint>

#include "common/vec3.h"

namespace vb {

// A broken polygon whose pieces are still falling.
struct SurfaceMark {
  Vec3 position{};            // the break point
  std::uint32_t map_box = 0;  // the box whose centre the polygon's corners are relative to
  std::uint32_t polygon = 0;
  float age = 0;  // (ticks since the break + tick fraction) / 120, below 1

  friend bool operator==(const SurfaceMark&, const SurfaceMark&) = default;
};

}  // namespace vb
