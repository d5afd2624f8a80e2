#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/vec3.h"
#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"
#include "level/bbox_tree.h"

namespace vb {

// Where the drops of one rain path land, and the phase at which they arrive.
struct RainImpactPoint {
  Vec3 point{};
  float phase_offset = 0;  // (rain clock + phase offset) mod 2048 passes 0 when a drop lands

  friend bool operator==(const RainImpactPoint&, const RainImpactPoint&) = default;
};

// The landing points themselves are the items of the tree.
using RainImpactTree = BBoxTree<RainImpactPoint>;

inline constexpr std::size_t kRainImpactTreeLeafSize = 8;

// The landing points of the paths that end on a polygon whose kind is set in `water_bits`, in
// a box tree built by the one tree rule with at most 8 points a leaf. Paths whose target is not
// a polygon of the map, and paths of length 0 or not finite, are left out. Without any point
// the tree is one empty leaf.
RainImpactTree build_rain_impact_tree(std::span<const SurfacePoint> sources, std::span<const MapPolygon> polygons,
                                      std::span<const std::uint32_t> water_bits);

}  // namespace vb
