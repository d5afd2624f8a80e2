#pragma once

#include "common/vec3.h"
#include "data/map_geometry.h"

namespace vb::detail {

// The box's integer centre as floats: the origin its polygons' corners and meshes are relative to.
inline Vec3 map_box_centre(const MapObject& box) {
  return Vec3{static_cast<float>(box.box.centre[0]), static_cast<float>(box.box.centre[1]),
              static_cast<float>(box.box.centre[2])};
}

}  // namespace vb::detail
