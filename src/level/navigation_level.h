#pragma once

#include <span>

#include "data/map_placements.h"
#include "entities/actor_description.h"
#include "level/bbox_tree.h"
#include "level/level_polygons.h"
#include "level/loaded_level.h"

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

// The view of a level that load_level has filled (every shared part present).
inline NavigationLevel navigation_level(const LoadedLevel& level) {
  return NavigationLevel{*level.polygon_tree,
                         LevelPolygons{level.map_objects->objects, level.polygons->polygons},
                         level.placements->placements,
                         level.placements->patrol_lists,
                         level.entities->actors};
}

}  // namespace vb
