#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "level/bbox_tree.h"
#include "level/entity_box_index.h"
#include "level/level_polygons.h"
#include "level/nearby_polygon_leaves.h"
#include "level/polygon_plane_cache.h"

namespace vb {

inline constexpr std::uint32_t kMaxObstaclePlanes = 20;

// The set of reference-point positions at which a box touches one polygon, as a convex volume:
// a point is inside when every plane's value (normal . p + offset) is below 0. Normals are not
// normalised. Scratch space that the caller provides and every polygon test overwrites.
struct ObstaclePlanes {
  std::uint32_t count = 0;      // 0 for a degenerate polygon, otherwise 6..20
  std::uint32_t face_mask = 0;  // the one plane of the polygon's facing side
  std::array<std::array<float, 4>, kMaxObstaclePlanes> planes{};
};

inline constexpr std::uint16_t kNoContactIndex = 0xffff;

// The first thing a moving box touches.
struct SweepContact {
  // Part of the displacement travelled before the contact; above 1 lies beyond the move.
  float fraction = std::numeric_limits<float>::infinity();
  Vec3 normal{};                               // of the touched plane, not normalised
  std::uint16_t polygon = kNoContactIndex;     // map polygon index
  std::uint16_t entity_box = kNoContactIndex;  // index in the entity box list
  // When the box overlapped something at the start: the shortest move found that takes the end
  // position out of it along one of its faces.
  bool has_push = false;
  Vec3 push{};
};

// `box` is relative to the reference point.
void build_obstacle_planes(const PolygonVertices& vertices, const Box3& box, ObstaclePlanes& out);

// The box at `start` moving by `displacement` against one polygon; updates `contact`.
void ray_convex_volume_test(const Vec3& start, const Vec3& displacement, std::uint16_t polygon,
                            const PolygonVertices& vertices, ObstaclePlanes& planes,
                            SweepContact& contact, const Box3& box);

// Sets `overlaps` (never clears it) when the box at `point` overlaps a polygon of the tree
// below `node`; touching is not overlapping. `query_bounds` is the box at the point. Every
// polygon counts, disabled or not.
void box_overlaps_level(const PolygonTree& tree, std::uint32_t node, const Box3& query_bounds,
                        const Box3& box, const Vec3& point, const LevelPolygons& map,
                        ObstaclePlanes& planes, bool& overlaps);

// Sweeps the box against the polygons of the tree below `node` whose leaves meet
// `sweep_bounds`; disabled panes are passed through.
void box_tree_box_test(const PolygonTree& tree, std::uint32_t node, const Box3& sweep_bounds,
                       const Box3& box, const Vec3& start, const Vec3& displacement,
                       const LevelPolygons& map, const DisabledPolygonMask& disabled,
                       ObstaclePlanes& planes, SweepContact& contact);

// The two walks above with each polygon's planes taken from `cache`, made for this tree and map;
// the box is the cache's. The results are those of the walks that build the planes. `nearby`,
// when given, is the caller's scratch over the same tree, which finds the leaves of a run of
// queries close together without walking the tree each time.
void box_overlaps_level(const PolygonTree& tree, const PolygonPlaneCache& cache, const Box3& query_bounds,
                        const Vec3& point, bool& overlaps, NearbyPolygonLeaves* nearby = nullptr);
void box_tree_box_test(const PolygonTree& tree, const PolygonPlaneCache& cache, const Box3& sweep_bounds,
                       const Vec3& start, const Vec3& displacement, const DisabledPolygonMask& disabled,
                       SweepContact& contact, NearbyPolygonLeaves* nearby = nullptr);

// One straight sweep of the box against everything solid: the map polygon tree, the polygons
// of the moved map objects and the entity boxes. On equal fractions the first found wins, in
// that order (entity boxes by ascending index). `entity_index`, when given, mirrors the entity
// boxes and finds those near the sweep (same result, without walking them all).
SweepContact sweep_box_contacts(const PolygonTree& polygon_tree, const LevelPolygons& map,
                                const DisabledPolygonMask& disabled,
                                std::span<const MovingObjectBox> moving_objects,
                                std::span<const EntityBox> entity_boxes, const Box3& box,
                                const Vec3& start, const Vec3& displacement,
                                const EntityBoxIndex* entity_index = nullptr);

// The same with the map polygons' planes taken from `cache` (made for this tree and map), for
// the cache's box.
SweepContact sweep_box_contacts(const PolygonTree& polygon_tree, const PolygonPlaneCache& cache,
                                const LevelPolygons& map, const DisabledPolygonMask& disabled,
                                std::span<const MovingObjectBox> moving_objects,
                                std::span<const EntityBox> entity_boxes, const Vec3& start,
                                const Vec3& displacement, NearbyPolygonLeaves* nearby = nullptr,
                                const EntityBoxIndex* entity_index = nullptr);

// The same over the loaded level's map polygon tree and arrays, with its planes for the box
// when it has them.
SweepContact sweep_box_contacts(const LoadedLevel& level, const DisabledPolygonMask& disabled,
                                std::span<const MovingObjectBox> moving_objects,
                                std::span<const EntityBox> entity_boxes, const Box3& box,
                                const Vec3& start, const Vec3& displacement);

}  // namespace vb
