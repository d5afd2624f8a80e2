#pragma once

#include <cmath>

#include "common/vec3.h"
#include "data/map_lit_mesh.h"

namespace vb {

// Every rain drop and snow flake falls along this unit vector (z grows downward).
inline constexpr Vec3 kFallDirection{0.235f, 0.235f, 0.943f};

// A precipitation path whose length is 0 or not finite has no drop clock (its phase and the
// position along it divide by the length): such a source is dropped.
inline bool precipitation_source_usable(const SurfacePoint& source) {
  return source.length != 0.0f && std::isfinite(source.length);
}

}  // namespace vb
