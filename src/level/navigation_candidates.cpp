/*
 * Finds places where a standing box fits and has ground beneath it, to seed the navigation graph's
 * nodes. Candidate points come from three sources: grid samples over walkable floor polygons,
 * patrol list points, and placements of actors of type 4. Each point goes through
 * find_standing_position, which accepts the point as given or else searches a small neighbourhood
 * above and around it. Every accepted place has the box free of the level and all four support
 * strips touching it, and the search also sweeps down for walkable ground. The plane caches from
 * build_standing_planes must be made for the same box before any of this runs, and the optional
 * nearby scratch belongs to one thread.
 */
#include "level/navigation_candidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "level/bbox_tree_builders.h"
#include "level/box_movement.h"
#include "level/box_sweep.h"
#include "level/map_file_loaders.h"
#include "level/detail/navigation_geometry.h"
#include "level/detail/navigation_workers.h"

namespace vb {

namespace {

using vector_math::add;
using vector_math::cross;
using vector_math::dot;
using vector_math::sub;

// How far try_standing_candidate sweeps the box downward looking for ground; positive z is down
// here, since a smaller z is higher.
constexpr float kStandingSearchDrop = 72.25f;

// Places the cache's box at `point` and reports whether it overlaps any level polygon; `nearby` is
// passed through as scratch.
bool box_overlaps_level_at(const NavigationLevel& level, const PolygonPlaneCache& planes, const Vec3& point,
                           NearbyPolygonLeaves* nearby) {
  bool overlaps = false;
  box_overlaps_level(level.polygon_tree, planes, detail::box_at(planes.box, point), point, overlaps, nearby);
  return overlaps;
}

// The closest place the search has accepted so far.
struct StandingSearch {
  const NavigationLevel& level;
  const DisabledPolygonMask& disabled;
  const StandingPlanes& standing;
  NearbyPolygonLeaves* nearby;
  Vec3 point;
  // Starting at infinity lets the first candidate that passes every test become the best.
  float best_distance_squared = std::numeric_limits<float>::infinity();
  std::optional<Vec3> best;
};

// The cheap distance check comes first, so farther candidates skip the sweeps. Strict less-than
// keeps the earlier of two equally near candidates and rejects NaN.
void try_standing_candidate(StandingSearch& search, const Vec3& candidate) {
  const Vec3 offset = sub(candidate, search.point);
  const float distance_squared = dot(offset, offset);
  if (!(distance_squared < search.best_distance_squared)) return;
  const PolygonPlaneCache& box = search.standing.box;
  // A candidate whose box already overlaps the level cannot stand there.
  if (box_overlaps_level_at(search.level, box, candidate, search.nearby)) return;
  const Vec3 drop{0.0f, 0.0f, kStandingSearchDrop};
  // The bounds cover the box at the candidate and at the bottom of the drop, so the tree walk sees
  // every polygon the moving box can meet.
  const Box3 sweep_bounds =
      detail::box_union(detail::box_at(box.box, candidate), detail::box_at(box.box, add(candidate, drop)));
  SweepContact contact;
  box_tree_box_test(search.level.polygon_tree, box, sweep_bounds, candidate, drop, search.disabled, contact,
                    search.nearby);
  // No contact within the drop means there is no ground within 72.25 units below.
  if (!(contact.fraction < 1.0f)) return;
  if (!walkable_normal(contact.normal)) return;
  // Last and costliest, each side of the box needs level under it.
  if (!standing_support_test(search.level, search.standing, candidate, search.nearby)) return;
  search.best_distance_squared = distance_squared;
  search.best = candidate;
}

// Sum of the cross products of consecutive edges: the normal of a planar quad whatever vertex
// repeats, scaled by its area.
Vec3 polygon_normal(const MapPolygon& polygon) {
  Vec3 v[4];
  for (int i = 0; i < 4; ++i) {
    for (int axis = 0; axis < 3; ++axis) v[i][axis] = static_cast<float>(polygon.vertices[i][axis]);
  }
  // For the unit square (0,0),(1,0),(1,1),(0,1), each of the four cross products is (0,0,1),
  // giving (0,0,4). A repeated vertex makes one edge zero, and the two cross products that use it
  // vanish.
  const Vec3 a = sub(v[0], v[1]);
  const Vec3 b = sub(v[1], v[2]);
  const Vec3 c = sub(v[2], v[3]);
  const Vec3 d = sub(v[3], v[0]);
  return add(add(add(cross(a, b), cross(b, c)), cross(c, d)), cross(d, a));
}

// Samples grid points inside one quad, lifts each onto the polygon's plane and adds the standing
// position found near it. Samples lie at whole multiples of grid_size in x and y, so they line up
// across neighbouring polygons.
void sample_polygon(const NavigationLevel& level, const DisabledPolygonMask& disabled, const StandingPlanes& standing,
                    NearbyPolygonLeaves& nearby, float grid_size, const MapObject& object, const MapPolygon& polygon,
                    std::vector<NavCandidateNode>& candidates, const NavigationBuildStop* stop) {
  const Vec3 normal = polygon_normal(polygon);
  // Only polygons whose own normal is walkable are sampled.
  if (!walkable_normal(normal)) return;
  const PolygonVertices world = map_polygon_vertices(object, polygon);
  float min_x = world[0][0], max_x = world[0][0], min_y = world[0][1], max_y = world[0][1];
  for (const Vec3& vertex : world) {
    min_x = std::min(min_x, vertex[0]);
    max_x = std::max(max_x, vertex[0]);
    min_y = std::min(min_y, vertex[1]);
    max_y = std::max(max_y, vertex[1]);
  }
  // Vertices are i16 offsets around an i32 centre, so the cell numbers fit in 64 bits.
  const auto first_row = static_cast<std::int64_t>(std::floor(min_y / grid_size));
  const auto last_row = static_cast<std::int64_t>(std::floor(max_y / grid_size));
  // Cells cover the bounding rectangle. With grid 64 and x from 10 to 140, columns run 0 to 2,
  // giving samples at x = 0, 64 and 128; the edge test then drops x = 0.
  const auto first_column = static_cast<std::int64_t>(std::floor(min_x / grid_size));
  const auto last_column = static_cast<std::int64_t>(std::floor(max_x / grid_size));
  // This is the plane constant d of n·p = d, taken from the first vertex; each sample's z is
  // solved from it.
  const float plane = dot(normal, world[0]);
  // Each edge runs from one vertex to the next, and the pair 3→0 closes the quad.
  static constexpr int kEdges[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
  for (std::int64_t row = first_row; row <= last_row; ++row) {
    for (std::int64_t column = first_column; column <= last_column; ++column) {
      // A polygon may span a thousand cells each way: the stop is read between samples.
      if (navigation_stop_raised(stop)) return;
      // A vertical plane gives no z for a sample, and skipping it keeps the division below from
      // dividing by zero.
      if (normal[2] == 0) continue;
      const float x = grid_size * static_cast<float>(column);
      const float y = grid_size * static_cast<float>(row);
      const Vec3 sample{x, y, (plane - normal[0] * x - normal[1] * y) / normal[2]};
      bool inside = true;
      for (const auto& edge : kEdges) {
        const Vec3& from = world[edge[0]];
        const Vec3& to = world[edge[1]];
        const Vec3 along = sub(to, from);
        // Zero-length edges, which come from a repeated vertex, are skipped so that triangles
        // stored as quads still test correctly.
        if (dot(along, along) == 0) continue;
        // The sample is inside when it lies on the normal's side of every edge. A point exactly on
        // an edge counts as inside, and NaN fails the test.
        if (!(dot(normal, cross(along, sub(sample, to))) >= 0)) {
          inside = false;
          break;
        }
      }
      if (!inside) continue;
      // The sample sits on the floor surface itself; find_standing_position checks whether the box
      // fits there or finds a place near it.
      if (const auto position = find_standing_position(level, disabled, standing, sample, grid_size, &nearby)) {
        candidates.push_back(*position);
      }
    }
  }
}

}  // namespace

// Each strip takes a third of the box along one axis and its full extent along the other, in the
// order low-x, high-x, low-y, high-y. For example, a 30 by 30 box gives strips 10 wide and 30 long
// that overlap at the corners.
std::array<Box3, 4> standing_support_strips(const Box3& box) {
  const float third = 1.0f / 3.0f;
  const float width = box.max_x - box.min_x;
  const float depth = box.max_y - box.min_y;
  const float top = box.max_z - 0.25f;
  const float bottom = box.max_z + 34.0f;
  return {
      Box3{box.min_x, box.min_y, top, box.min_x + width * third, box.max_y, bottom},
      Box3{box.max_x - width * third, box.min_y, top, box.max_x, box.max_y, bottom},
      Box3{box.min_x, box.min_y, top, box.max_x, box.min_y + depth * third, bottom},
      Box3{box.min_x, box.max_y - depth * third, top, box.max_x, box.max_y, bottom},
  };
}

// The box and its four strips go to one build_plane_caches call so they share the threads. Cache 0
// is the box, and caches 1 to 4 follow the strip order.
StandingPlanes build_standing_planes(const NavigationLevel& level, const Box3& box, std::uint32_t threads) {
  const std::array<Box3, 4> strips = standing_support_strips(box);
  const Box3 boxes[5] = {box, strips[0], strips[1], strips[2], strips[3]};
  std::vector<PolygonPlaneCache> caches = detail::build_plane_caches(level.polygon_tree, level.map, boxes, threads);
  StandingPlanes planes;
  planes.box = std::move(caches[0]);
  for (std::size_t i = 0; i < strips.size(); ++i) planes.support_strips[i] = std::move(caches[1 + i]);
  return planes;
}

std::vector<NavCandidateNode> sample_walkable_floor_nodes(const NavigationLevel& level,
                                                          const DisabledPolygonMask& disabled,
                                                          const StandingPlanes& standing, float grid_size,
                                                          std::span<const std::uint32_t> polygon_ids,
                                                          const NavigationBuildStop* stop) {
  std::vector<NavCandidateNode> candidates;
  // One scratch serves every polygon of this call; concurrent calls each make their own.
  NearbyPolygonLeaves nearby(level.polygon_tree, standing.box.nested_boxes);
  for (const std::uint32_t id : polygon_ids) {
    const std::uint32_t object = polygon_id_object(id);
    const std::uint32_t polygon = polygon_id_polygon(id);
    // Ids whose object or polygon index lies outside the map are skipped rather than read.
    if (object >= level.map.map_objects.size() || polygon >= level.map.polygons.size()) continue;
    sample_polygon(level, disabled, standing, nearby, grid_size, level.map.map_objects[object],
                   level.map.polygons[polygon], candidates, stop);
    // sample_polygon returns early on a stop, and this ends the polygon loop too, keeping the
    // candidates found so far.
    if (navigation_stop_raised(stop)) break;
  }
  return candidates;
}

void add_patrol_point_nodes(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                            const StandingPlanes& standing, std::vector<NavCandidateNode>& candidates,
                            NavigationBuildStop* stop) {
  for (const EntityPlacement& placement : level.placements) {
    if (stop != nullptr && ask_navigation_stop(*stop)) return;
    // Placements not in use, without a patrol list (a negative index) or naming a list past the
    // end are skipped.
    if (placement.in_use == 0 || placement.patrol_list < 0 ||
        static_cast<std::size_t>(placement.patrol_list) >= level.patrol_lists.size()) {
      continue;
    }
    const PatrolPointList& list = level.patrol_lists[static_cast<std::size_t>(placement.patrol_list)];
    // A list may claim more points than it holds, so at most kMaxPatrolPoints are read.
    const std::uint32_t count = std::min(list.point_count, kMaxPatrolPoints);
    for (std::uint32_t k = 0; k < count; ++k) {
      // Coordinates are stored by axis: points[axis][k] is a coordinate of point k.
      const Vec3 point{static_cast<float>(list.points[0][k]), static_cast<float>(list.points[1][k]),
                       static_cast<float>(list.points[2][k])};
      // The fixed grid size of 64 sets the sideways search rings to 8, 16 and 24 units.
      if (const auto position = find_standing_position(level, disabled, standing, point, 64.0f)) {
        candidates.push_back(*position);
      }
    }
  }
}

void add_entity_placement_nodes(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                                const StandingPlanes& standing, std::vector<NavCandidateNode>& candidates,
                                NavigationBuildStop* stop) {
  for (const EntityPlacement& placement : level.placements) {
    if (stop != nullptr && ask_navigation_stop(*stop)) return;
    if (placement.in_use == 0 || placement.actor_description >= level.actors.size() ||
        level.actors[placement.actor_description].actor_type != 4) {
      continue;
    }
    const Vec3 point{static_cast<float>(placement.position[0]), static_cast<float>(placement.position[1]),
                     static_cast<float>(placement.position[2] + 32)};
    if (const auto position = find_standing_position(level, disabled, standing, point, 64.0f)) {
      candidates.push_back(*position);
    }
  }
}

std::optional<Vec3> find_standing_position(const NavigationLevel& level, const DisabledPolygonMask& disabled,
                                           const StandingPlanes& standing, const Vec3& point, float grid_size,
                                           NearbyPolygonLeaves* nearby) {
  // The point is tested 0.125 higher, clear of a floor it rests exactly on, and the unlifted point
  // is returned. This first test neither sweeps for ground nor checks the floor's slope.
  const Vec3 raised{point[0], point[1], point[2] - 0.125f};
  if (!box_overlaps_level_at(level, standing.box, raised, nearby) &&
      standing_support_test(level, standing, raised, nearby)) {
    return point;
  }

  StandingSearch search{level,  disabled, standing, nearby, point, std::numeric_limits<float>::infinity(),
                        std::nullopt};
  const float half_cell = grid_size * 0.5f;
  // There are thirteen heights, from 0 to 72 units above the point in steps of 6. At each height
  // the search tries the centre and three rings of eight offsets, 325 candidates in all. The
  // nearest one that passes wins, and among equally near ones the first tried.
  for (int step = 0; step <= 72; step += 6) {
    const Vec3 base{point[0], point[1], point[2] - static_cast<float>(step)};
    try_standing_candidate(search, base);
    for (int i = 1; i <= 3; ++i) {
      // The ring radius is an eighth of a cell times i, so grid 64 gives 8, 16 and 24 units.
      const float r = static_cast<float>(i) * half_cell * 0.25f;
      const float offsets[8][2] = {{-r, 0}, {r, 0}, {0, -r}, {0, r}, {-r, -r}, {-r, r}, {r, -r}, {r, r}};
      for (const auto& offset : offsets) {
        try_standing_candidate(search, Vec3{base[0] + offset[0], base[1] + offset[1], base[2]});
      }
    }
  }
  return search.best;
}

bool standing_support_test(const NavigationLevel& level, const StandingPlanes& standing, const Vec3& position,
                           NearbyPolygonLeaves* nearby) {
  // All four strips must touch the level; the first empty strip ends the test with false.
  for (const PolygonPlaneCache& strip : standing.support_strips) {
    if (!box_overlaps_level_at(level, strip, position, nearby)) return false;
  }
  return true;
}

}  // namespace vb
