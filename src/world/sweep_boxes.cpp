/*
 * Collects the fixed set of boxes the world sweeps and hands them to the plane-cache builder,
 * whose result replaces the level's shared caches.
 */
#include "world/sweep_boxes.h"

#include <memory>

#include "level/level_polygons.h"
#include "level/sweep_plane_caches.h"
#include "world/actors/actor_collision.h"
#include "world/effects/birds_and_rats.h"
#include "world/entity_boxes.h"

namespace vb {

std::vector<Box3> world_sweep_boxes(const EntitiesDescription& entities) {
  // The player's boxes 0 and 1 and the rats' box come first; each actor operation's boxes follow
  // in description order, with duplicates kept.
  std::vector<Box3> boxes{player_box_relative(entities, 0), player_box_relative(entities, 1), kRatBox};
  for (const ActorDescription& actor : entities.actors) {
    for (const ActorOperation& operation : actor.operations) {
      for (const Box3& box : actor_collision_boxes(operation)) boxes.push_back(box);
    }
  }
  return boxes;
}

void make_sweep_plane_caches(LoadedLevel& level, std::uint32_t threads) {
  const EntitiesDescription none;
  // A level without entities still gets caches for the player and rat boxes.
  const std::vector<Box3> boxes = world_sweep_boxes(level.entities ? *level.entities : none);
  level.sweep_planes = std::make_shared<const SweepPlaneCaches>(
      build_sweep_plane_caches(level_polygon_tree(level), level_polygons(level), boxes, threads));
}

}  // namespace vb
