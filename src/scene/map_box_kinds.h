#pragma once

#include <array>
#include <span>

#include "common/vec3.h"
#include "data/map_geometry.h"
#include "level/bbox_tree.h"

namespace vb {

// Which of the liquid kinds 1 (water), 2 (acid) and 3 (lava) the map objects holding the point
// have: flags[k - 1] for kind k. Bounds are inclusive.
std::array<bool, 3> map_box_kinds_at_point(const MapBoxTree& tree, std::span<const MapObject> objects,
                                           const Vec3& point);

}  // namespace vb
