#pragma once

#include <cstdint>
#include <vector>

#include "entities/actor_description.h"
#include "game_files/level_builder.h"
#include "level/bbox_tree_builders.h"
#include "level/map_file_loaders.h"
#include "level/navigation_level.h"

namespace vb::test {

// Header only: users link the level library. A level as the navigation build reads it, built from a LevelBuilder map: its arrays and its
// polygon tree (drawn geometry without the special surfaces, as the map loader builds it).
struct NavigationTestLevel {
  std::vector<MapObject> objects;
  std::vector<MapPolygon> polygons;
  std::vector<EntityPlacement> placements;
  std::vector<PatrolPointList> patrol_lists;
  std::vector<ActorDescription> actors;
  PolygonTree polygon_tree;

  explicit NavigationTestLevel(const LevelBuilder& builder)
      : objects(builder.zvox().objects),
        polygons(builder.zmap().polygons),
        placements(builder.zpoz().placements),
        patrol_lists(builder.zpoz().patrol_lists) {
    std::vector<std::uint32_t> ids = map_polygon_tree_ids(LevelPolygons{objects, polygons});
    build_polygon_tree(polygon_tree, ids, objects, polygons);
  }

  // A patrol list of up to 16 points, walked by a new placement in use.
  std::uint32_t add_patrol(const std::vector<WorldPoint>& points) {
    PatrolPointList list;
    list.point_count = static_cast<std::uint32_t>(points.size());
    for (std::size_t k = 0; k < points.size() && k < kMaxPatrolPoints; ++k) {
      for (int axis = 0; axis < 3; ++axis) list.points[axis][k] = points[k][axis];
    }
    patrol_lists.push_back(list);
    EntityPlacement placement;
    placement.patrol_list = static_cast<std::int16_t>(patrol_lists.size() - 1);
    placement.in_use = 1;
    placements.push_back(placement);
    return static_cast<std::uint32_t>(patrol_lists.size() - 1);
  }

  NavigationLevel view() const {
    return NavigationLevel{polygon_tree, LevelPolygons{objects, polygons}, placements, patrol_lists, actors};
  }
};

}  // namespace vb::test
