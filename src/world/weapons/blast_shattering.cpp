/*
 * Breaks breakable level polygons around an explosion. The walk over the level's polygon tree
 * picks candidates by bounding box. It drops them by material and by the disabled-polygon bits,
 * then keeps those whose swept-box planes enclose the blast centre. Each kept polygon is disabled
 * at once, so a later blast finds it already broken.
 */
#include "world/weapons/blast_shattering.h"

#include <algorithm>

#include "level/bbox_tree_walk.h"
#include "level/box_sweep.h"
#include "level/level_polygons.h"
#include "world/surface_lookup.h"

namespace vb {
namespace {

// The centre lies inside the region where the box touches the polygon.
bool box_touches_polygon(const PolygonVertices& corners, float half, const Vec3& centre, ObstaclePlanes& planes) {
  // The planes come from a cube of half size `half` at the origin swept against the polygon, so
  // testing the blast centre against them asks whether a cube around it reaches the polygon;
  // `planes` is scratch space reused between polygons.
  build_obstacle_planes(corners, Box3{-half, -half, -half, half, half, half}, planes);
  if (planes.count < 4) return false;
  const std::uint32_t count = std::min(planes.count, kMaxObstaclePlanes);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto& [p, q, r, s] = planes.planes[i];
    // The centre must lie strictly behind every plane; a point exactly on one counts as outside.
    if (p * centre[0] + q * centre[1] + r * centre[2] + s >= 0) return false;
  }
  return true;
}

}  // namespace

void shatter_breakables_in_box(const GameResources& resources, const LoadedLevel& level, WorldState& world,
                               const Vec3& centre, float half, BreakageSum& broken) {
  const LevelPolygons map = level_polygons(level);
  const Box3 query{centre[0] - half, centre[1] - half, centre[2] - half,
                   centre[0] + half, centre[1] + half, centre[2] + half};
  ObstaclePlanes planes;
  walk_box_tree(level_polygon_tree(level), 0, query, [&](std::uint32_t id) {
    // The tree id packs the polygon in its low 16 bits and its map object above them.
    const std::uint32_t polygon = id & 0xffffu;
    const std::uint32_t object = id >> 16;
    if (polygon >= map.polygons.size() || object >= map.map_objects.size()) return false;
    if (!surface_is_breakable(resources, level, map.polygons[polygon].texture)) return false;
    if (polygon_disabled(world.disabled_polygons, polygon)) return false;
    const PolygonVertices corners = map_polygon_vertices(map.map_objects[object], map.polygons[polygon]);
    if (!box_touches_polygon(corners, half, centre, planes)) return false;
    disable_polygon(world.disabled_polygons, polygon);
    Vec3 middle{};
    for (int axis = 0; axis < 3; ++axis) {
      // The piece's point is the mean of the four corners, e.g. x corners 0, 0, 8 and 8 give 4.
      middle[axis] = (corners[0][axis] + corners[1][axis] + corners[2][axis] + corners[3][axis]) / 4.0f;
    }
    allocate_pool_slot(world.broken_surfaces, BrokenSurface{middle, object, polygon, 0});
    broken.sum = vector_math::add(broken.sum, middle);
    ++broken.count;
    return false;
  });
}

}  // namespace vb
