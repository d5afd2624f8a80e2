#pragma once

#include <span>

#include "data/map_placements.h"
#include "entities/actor_description.h"
#include "level/bbox_tree.h"
#include "level/level_polygons.h"

namespace vb {

// What the navigation build and its queries read of a loaded level. Read-only while the build's
// worker threads run.
struct NavigationLevel {
  const PolygonTree& polygon_tree;
  LevelPolygons map;
  std::span<const EntityPlacement> placements;
  std::span<const PatrolPointList> patrol_lists;
  std::span<const ActorDescription> actors;
};

}  // namespace vb
