/*
 * Turns each usable precipitation path that ends on a water polygon into a landing point with a
 * phase offset, then builds a box tree over those points.
 */
#include "scene/rain_impact_tree.h"

#include <vector>

#include "level/bbox_tree_build.h"
#include "scene/precipitation.h"
#include "scene/word_bits.h"

namespace vb {

RainImpactTree build_rain_impact_tree(std::span<const SurfacePoint> sources, std::span<const MapPolygon> polygons,
                                      std::span<const std::uint32_t> water_bits) {
  std::vector<RainImpactPoint> points;
  for (const SurfacePoint& source : sources) {
    // A path naming a polygon past the map is skipped before that polygon is read.
    if (source.polygon >= polygons.size()) continue;
    if (!word_bit_set(water_bits, polygons[source.polygon].texture)) continue;
    if (!precipitation_source_usable(source)) continue;
    const float length = source.length;
    RainImpactPoint impact;
    for (int axis = 0; axis < 3; ++axis) impact.point[axis] = source.start[axis] + length * kFallDirection[axis];
    // For L = 512 and P = 128 this gives 1536 + 512 = 2048.
    impact.phase_offset = (2048.0f - length) + 2048.0f * static_cast<float>(source.phase) / length;
    points.push_back(impact);
  }
  RainImpactTree tree;
  build_bbox_tree(tree, std::span(points), kRainImpactTreeLeafSize,
                  [](const RainImpactPoint& impact) { return box_around(impact.point, 0.0f); });
  return tree;
}

}  // namespace vb
