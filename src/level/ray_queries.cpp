/*
 * Finds the first level polygon that a segment meets. It walks the polygon tree, pruned by the
 * segment's padded bounds and a ray test of each node's box, and tests each polygon as two
 * triangles. Each test lowers one shared SegmentBest. Moved map objects are tested afterwards with
 * their polygons placed around their box's centre. A result counts as a hit only when its indices
 * are in range and t is at most 1.
 */
#include "level/ray_queries.h"

#include <algorithm>

#include "common/box_separation.h"
#include "level/detail/polygon_tree_walk.h"
#include "common/vec3.h"

namespace vb {

using namespace vector_math;

namespace {

// Serves both as the open start of a ray's entry and exit span and as the value for no hit.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Lower `best` with the polygons of one moved map object, placed around its box's centre.
void trace_moving_object(const MovingObjectBox& moving, const LevelPolygons& map,
                         const DisabledPolygonMask& disabled, const Vec3& origin,
                         const Vec3& displacement, SegmentBest& best) {
  // An object index past the map objects has no polygons to test, so the object is passed over.
  if (moving.map_object >= map.map_objects.size()) return;
  const Box3 box = make_box(moving.min, moving.max);
  const RayBoxHit box_hit = ray_box_intersect(origin, displacement, box);
  // The negated comparisons also turn away NaN. Entry above 1 means the box begins past the
  // segment's end, and exit below 0 means the box lies behind the origin.
  if (!box_hit.hit || !(box_hit.entry <= 1) || !(box_hit.exit >= 0)) return;
  const Vec3 centre = box_centre(box);
  const ObjectPolygons range = object_polygons(map.map_objects[moving.map_object], map.polygons.size());
  for (std::uint32_t polygon = range.first; polygon < range.end; ++polygon) {
    const float t = ray_polygon_intersect(
        origin, displacement, polygon_vertices_around(centre, map.polygons[polygon]));
    // Strict < keeps the polygon found earlier when two meet the ray at the same t.
    if (t < best.t && !polygon_disabled(disabled, polygon)) {
      best = SegmentBest{t, polygon, moving.map_object};
    }
  }
}

// Both tree queries share this walk and differ only in `skip`, which is consulted only for a
// polygon that would lower `best`.
template <class Skip>
void segment_walk(const PolygonTree& tree, std::uint32_t node, const Box3& segment_bounds,
                  const Vec3& origin, const Vec3& displacement, const LevelPolygons& map,
                  SegmentBest& best, Skip&& skip) {
  const SeparatedFrom separated(segment_bounds);
  const auto enter = [&](const Box3& box) {
    if (separated(box)) return false;
    const RayBoxHit hit = ray_box_intersect(origin, displacement, box);
    // A node is entered only when its box overlaps the segment's parameter range [0, 1], the same
    // rule as for moved objects.
    return hit.hit && hit.entry <= 1 && hit.exit >= 0;
  };
  const auto visit = [&](std::uint32_t object, std::uint32_t polygon) {
    const float t = ray_polygon_intersect(
        origin, displacement, map_polygon_vertices(map.map_objects[object], map.polygons[polygon]));
    if (t < best.t && !skip(polygon)) best = SegmentBest{t, polygon, object};
  };
  detail::walk_polygon_tree(tree, node, map, enter, visit);
}

// The t at which the ray meets triangle (a, b, c) when that is in (0, best), else `best`.
float ray_triangle(const Vec3& origin, const Vec3& displacement, const Vec3& a, const Vec3& b,
                   const Vec3& c, float best) {
  // A repeated vertex gives a zero normal, so no plane can be found.
  if (a == b || b == c || a == c) return best;
  const Vec3 normal = cross(sub(b, a), sub(c, a));
  const float den = dot(normal, displacement);
  // A zero denominator means the ray runs parallel to the triangle's plane, so there is no single
  // crossing t.
  if (den == 0) return best;
  // t solves dot(normal, origin + t * displacement) = dot(normal, a).
  const float t = -(dot(normal, origin) - dot(normal, a)) / den;
  // The negated form also rejects NaN. Only a t that is positive and below the current best is
  // kept.
  if (!(0 < t && t < best)) return best;
  const Vec3 p = add(origin, scale(displacement, t));
  // p must lie on the inner side of all three edges, measured against the triangle's own normal,
  // so either winding works and ≥ 0 counts the edges as inside.
  if (dot(normal, cross(sub(b, a), sub(p, a))) >= 0 && dot(normal, cross(sub(c, b), sub(p, b))) >= 0 &&
      dot(normal, cross(sub(a, c), sub(p, c))) >= 0) {
    return t;
  }
  return best;
}

}  // namespace

// Slab method: the entry is the latest entry over the axes and the exit is the earliest exit. For
// example, origin x = 0, d = 2 and box x 1..3 give t0 = 0.5 and t1 = 1.5.
RayBoxHit ray_box_intersect(const Vec3& origin, const Vec3& direction, const Box3& box) {
  const float box_min[3] = {box.min_x, box.min_y, box.min_z};
  const float box_max[3] = {box.max_x, box.max_y, box.max_z};
  RayBoxHit result;
  result.entry = -kInfinity;
  result.exit = kInfinity;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const float d = direction[axis];
    float t0 = 0;
    float t1 = 0;
    float entry_side = 0;
    if (d > 0) {
      t0 = (box_min[axis] - origin[axis]) / d;
      t1 = (box_max[axis] - origin[axis]) / d;
      // Moving toward +axis, the ray enters through the min face, whose outward normal points
      // along -axis.
      entry_side = -1;
    } else if (d < 0) {
      t0 = (box_max[axis] - origin[axis]) / d;
      t1 = (box_min[axis] - origin[axis]) / d;
      entry_side = 1;
    } else {
      // Parallel to this slab: only a ray strictly between its planes can meet the box.
      if (!(box_min[axis] < origin[axis] && origin[axis] < box_max[axis])) return RayBoxHit{};
      continue;
    }
    // On equal parameters the earlier axis keeps its normal.
    if (t0 > result.entry) {
      result.entry = t0;
      result.entry_normal = Vec3{};
      result.entry_normal[axis] = entry_side;
    }
    if (t1 < result.exit) {
      result.exit = t1;
      result.exit_normal = Vec3{};
      result.exit_normal[axis] = -entry_side;
    }
  }
  // With every axis parallel and the origin inside, entry stays -infinity and exit stays
  // +infinity: that is a hit with zero normals.
  if (result.exit == -kInfinity || result.entry > result.exit || result.entry == kInfinity) {
    return RayBoxHit{};
  }
  result.hit = true;
  return result;
}

float ray_polygon_intersect(const Vec3& origin, const Vec3& displacement,
                            const PolygonVertices& vertices) {
  // The quad is split into (v0, v1, v2) and (v0, v2, v3). Passing the first result as the bound
  // makes the second call return the smaller t.
  const float first = ray_triangle(origin, displacement, vertices[0], vertices[1], vertices[2], kInfinity);
  return ray_triangle(origin, displacement, vertices[0], vertices[2], vertices[3], first);
}

void bbox_tree_segment_query(const PolygonTree& tree, std::uint32_t node, const Box3& segment_bounds,
                             const Vec3& origin, const Vec3& displacement, const LevelPolygons& map,
                             SegmentBest& best) {
  // Nothing is skipped, so disabled polygons count here.
  segment_walk(tree, node, segment_bounds, origin, displacement, map, best,
               [](std::uint32_t) { return false; });
}

void bbox_tree_ray_query(const PolygonTree& tree, std::uint32_t node, const Box3& segment_bounds,
                         const Vec3& origin, const Vec3& displacement, const LevelPolygons& map,
                         const DisabledPolygonMask& disabled, SegmentBest& best) {
  segment_walk(tree, node, segment_bounds, origin, displacement, map, best,
               [&](std::uint32_t polygon) { return polygon_disabled(disabled, polygon); });
}

Box3 trace_segment_bounds(const Vec3& origin, const Vec3& displacement) {
  const Vec3 end = add(origin, displacement);
  // Example: origin (0, 0, 0) and displacement (10, 0, -2) give bounds (-1, -1, -3) to (11, 1, 1).
  return Box3{std::min(origin[0], end[0]) - 1, std::min(origin[1], end[1]) - 1, std::min(origin[2], end[2]) - 1,
              std::max(origin[0], end[0]) + 1, std::max(origin[1], end[1]) + 1, std::max(origin[2], end[2]) + 1};
}

LevelRayHit trace_ray_against_level(const PolygonTree& polygon_tree, const LevelPolygons& map,
                                    const DisabledPolygonMask& disabled,
                                    std::span<const MovingObjectBox> moving_objects,
                                    const Vec3& origin, const Vec3& displacement) {
  SegmentBest best;
  const Box3 bounds = trace_segment_bounds(origin, displacement);
  // The tree walk starts from node 0, the root.
  bbox_tree_ray_query(polygon_tree, 0, bounds, origin, displacement, map, disabled, best);
  const SeparatedFrom separated(bounds);
  for (const MovingObjectBox& moving : moving_objects) {
    // Far objects are passed over before their ray test; a segment that meets a box lies in its bounds.
    if (separated(moving.min, moving.max)) continue;
    trace_moving_object(moving, map, disabled, origin, displacement, best);
  }
  // An empty result keeps kNoPolygonIndex, which fails the size checks. A t above 1 lies past the
  // segment's end.
  if (best.polygon < map.polygons.size() && best.map_object < map.map_objects.size() && best.t <= 1) {
    return LevelRayHit{true, best.polygon, best.map_object, best.t};
  }
  return LevelRayHit{};
}

LevelRayHit trace_ray_against_level(const LoadedLevel& level, const DisabledPolygonMask& disabled,
                                    std::span<const MovingObjectBox> moving_objects, const Vec3& origin,
                                    const Vec3& displacement) {
  return trace_ray_against_level(level_polygon_tree(level), level_polygons(level), disabled, moving_objects, origin,
                                 displacement);
}

}  // namespace vb
