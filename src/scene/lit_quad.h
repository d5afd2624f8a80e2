#pragma once

#include <array>
#include <span>

#include "data/map_geometry.h"
#include "level/bbox_tree.h"
#include "scene/level_lights.h"
#include "scene/scene_vertex.h"

namespace vb {

// What lights the map's static geometry: the level lights and each object's light grid.
struct StaticLightSources {
  std::span<const LevelLight> lights;
  std::span<const MapObject> objects;
  std::span<const AmbientColourGrid> grids;  // one per object
  const MapBoxTree* object_tree = nullptr;
};

// The four corners of a polygon drawn without a mesh: world positions, the static light at
// each corner (red, green, blue, alpha 255), texture coordinates in repeats from the polygon's
// texture axes and offsets, and its texture number as the layer.
std::array<SceneVertex, 4> lit_quad_corners(const StaticLightSources& sources, const MapObject& object,
                                            const MapPolygon& polygon);

}  // namespace vb
