#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "level/bbox_tree.h"
#include "level/level_polygons.h"

namespace vb {

// A ray against an axis-aligned box. Entry and exit are fractions of the direction and may lie
// outside [0, 1]; the normals are unit axis vectors, or zero where no slab bounded the ray.
struct RayBoxHit {
  bool hit = false;
  float entry = 0;
  float exit = 0;
  Vec3 entry_normal{};
  Vec3 exit_normal{};
};

// The first polygon a segment meets. `fraction` lies in (0, 1]; the other fields mean nothing
// when `hit` is false.
struct LevelRayHit {
  bool hit = false;
  std::uint32_t polygon = 0;
  std::uint32_t map_object = 0;
  float fraction = 0;
};

inline constexpr std::uint32_t kNoPolygonIndex = 0xffffffffu;

// The nearest polygon a tree walk has met so far; it only ever moves closer.
struct SegmentBest {
  float t = std::numeric_limits<float>::infinity();
  std::uint32_t polygon = kNoPolygonIndex;
  std::uint32_t map_object = kNoPolygonIndex;
};

RayBoxHit ray_box_intersect(const Vec3& origin, const Vec3& direction, const Box3& box);

// The smallest t > 0 at which origin + t * displacement meets the polygon (either face, edges
// included); +infinity when it never does.
float ray_polygon_intersect(const Vec3& origin, const Vec3& displacement,
                            const PolygonVertices& vertices);

// Walk a polygon tree from `node` and lower `best` for every polygon met at a strictly smaller
// t. The segment bounds prune the walk together with a ray test of each node's box.
void bbox_tree_segment_query(const PolygonTree& tree, std::uint32_t node, const Box3& segment_bounds,
                             const Vec3& origin, const Vec3& displacement, const LevelPolygons& map,
                             SegmentBest& best);
// The same walk, passing over polygons that the world has disabled.
void bbox_tree_ray_query(const PolygonTree& tree, std::uint32_t node, const Box3& segment_bounds,
                         const Vec3& origin, const Vec3& displacement, const LevelPolygons& map,
                         const DisabledPolygonMask& disabled, SegmentBest& best);

// The bounds a level trace walks the polygon tree with: one unit of margin around both ends.
Box3 trace_segment_bounds(const Vec3& origin, const Vec3& displacement);

// The first polygon of the level (the map polygon tree, then the moved map objects) that the
// segment origin .. origin + displacement meets, disabled polygons passed over.
LevelRayHit trace_ray_against_level(const PolygonTree& polygon_tree, const LevelPolygons& map,
                                    const DisabledPolygonMask& disabled,
                                    std::span<const MovingObjectBox> moving_objects,
                                    const Vec3& origin, const Vec3& displacement);

// The same over the loaded level's map polygon tree and arrays.
LevelRayHit trace_ray_against_level(const LoadedLevel& level, const DisabledPolygonMask& disabled,
                                    std::span<const MovingObjectBox> moving_objects, const Vec3& origin,
                                    const Vec3& displacement);

}  // namespace vb
