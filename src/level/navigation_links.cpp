/*
 * Builds the directed links of the navigation graph for a slice of nodes, so that worker threads
 * can each take a slice. For each node, neighbours within a vertical cylinder are gathered from
 * the node tree, sorted nearest first and tested in turn. A neighbour is tested only when no link
 * already kept lies within 11.25 degrees of its direction, so each sector keeps its nearest
 * reachable node. Reachability is either a single segment test, or a box sweep followed when
 * needed by a stepped walk with gravity. The plane caches from build_nav_link_planes must be made
 * for the same standing box that NavLinkInput holds.
 */
#include "level/navigation_links.h"

#include <cmath>
#include <limits>

#include "level/bbox_tree_build.h"
#include "level/box_movement.h"
#include "level/box_sweep.h"
#include "level/detail/navigation_geometry.h"
#include "level/detail/navigation_workers.h"
#include "level/detail/point_tree_walk.h"
#include "level/ray_queries.h"

namespace vb {

namespace {

using vector_math::add;
using vector_math::dot;
using vector_math::scale;

// The horizontal neighbour radius in grid cells: 198.4 units at grid 64.
constexpr float kNeighbourCells = 3.1f;
// The vertical reach of the neighbour search, both up and down.
constexpr float kNeighbourHeight = 170.0f;
// Links closer than 11.25 degrees in direction share a sector (cosine of 11.25 degrees).
constexpr float kSectorCosine = 0.98078525f;

// The default is unreachable, which every failing test returns as {}.
struct Reach {
  bool reachable = false;
  float cost = 0;
};

// Casts the segment through the level polygons, skipping disabled ones; any hit before the end (t
// < 1) blocks it.
bool segment_blocked(const NavLinkInput& input, const Vec3& origin, const Vec3& displacement) {
  SegmentBest best;
  bbox_tree_ray_query(input.level.polygon_tree, 0, trace_segment_bounds(origin, displacement), origin,
                      displacement, input.level.map, input.disabled, best);
  return best.t < 1.0f;
}

Reach fast_reachability_test(const NavLinkInput& input, const Box3& walker, const Vec3& from, const Vec3& to,
                             float horizontal) {
  const float dz = to[2] - from[2];
  // A positive dz means the target is lower down, so the fast test allows a drop of up to 68 units
  // and a climb of up to 25.5.
  if (dz > 68.0f || dz < -25.5f) return {};
  // The segment joins the walker box's centres at both ends rather than the feet points.
  const Vec3 origin = add(from, box_centre(walker));
  if (segment_blocked(input, origin, Vec3{to[0] - from[0], to[1] - from[1], dz})) return {};
  return {true, horizontal};
}

bool box_overlaps_at(const NavLinkInput& input, const PolygonPlaneCache& planes, const Vec3& point) {
  bool overlaps = false;
  box_overlaps_level(input.level.polygon_tree, planes, detail::box_at(planes.box, point), point, overlaps);
  return overlaps;
}

// The small box with which the ground check of a straight way looks for the floor.
constexpr Box3 kGroundProbe{-1.0f, -1.0f, -2.0f, 1.0f, 1.0f, 2.0f};

// A straight sweep that meets nothing and finds ground under every step of the way.
bool straight_way_test(const NavLinkInput& input, const Box3& walker, const Vec3& from, const Vec3& to) {
  const Vec3 displacement{to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  const Box3 bounds =
      detail::box_union(detail::box_at(walker, from), detail::box_at(walker, add(from, displacement)));
  SweepContact contact;
  box_tree_box_test(input.level.polygon_tree, input.planes.walker, bounds, from, displacement, input.disabled,
                    contact);
  // Any contact along the sweep rules the straight way out.
  if (contact.fraction < 1.0f) return false;
  // The count of steps is at most one walker width along each axis. For example, a 29.5-wide
  // walker and dx = 128 give ceil(4.34) = 5 steps, probed at 0.2, 0.4, 0.6 and 0.8 of the way.
  const float steps = std::ceil(std::max(std::fabs(displacement[0]) / (walker.max_x - walker.min_x),
                                         std::fabs(displacement[1]) / (walker.max_y - walker.min_y)));
  // With fewer than two steps there is no point between the ends to probe.
  if (!(steps >= 2.0f)) return true;
  // The walker is 29.5 units wide and neighbours lie at most 3.1 cells away: a handful of steps.
  const auto count = static_cast<std::uint32_t>(steps);
  for (std::uint32_t j = 1; j < count; ++j) {
    const float part = static_cast<float>(j) / steps;
    // Each in-between feet point needs the small probe box to touch the level; otherwise the way
    // has a gap in its floor.
    if (!box_overlaps_at(input, input.planes.ground_probe, add(from, scale(displacement, part)))) return false;
  }
  return true;
}

// Walks the walker toward the neighbour in short steps with gravity; it must keep getting
// nearer and arrive within a step's height of it.
Reach walk_reachability_test(const NavLinkInput& input, NearbyPolygonLeaves& nearby, const Box3& walker,
                             const Vec3& from, const Vec3& to, float horizontal) {
  // The budget allows three quarters of a step per unit of distance. For example, 128 units allow
  // 96 steps, where 32 suffice at 4 units per step.
  std::int64_t budget = static_cast<std::int64_t>(std::ceil(horizontal * 0.75f));
  if (budget < 2) budget = 2;
  const BoxMoveWorld world{input.level.polygon_tree, input.level.map, input.disabled, {}, {}, &input.planes.walker,
                           &nearby};
  Vec3 position = from;
  float vertical_speed = 0;
  // Starting at infinity lets the first iteration pass the progress check.
  float previous = std::numeric_limits<float>::infinity();
  float walked = 0;
  for (;;) {
    const float rx = to[0] - position[0];
    const float ry = to[1] - position[1];
    const float remaining = std::sqrt(rx * rx + ry * ry);
    // The walk fails once a step brings it less than 0.1 nearer horizontally, as when the walker
    // is held against a wall.
    if (previous - remaining < 0.1f) return {};
    // walked adds the planned step of up to 4 units, not the distance actually moved. The cost is
    // the larger of walked and the straight distance.
    walked += std::min(remaining, 4.0f);
    // The walk ends within 2 units horizontally, and it succeeds only if it is also within 17
    // units vertically.
    if (remaining <= 2.0f) {
      if (std::fabs(position[2] - to[2]) <= 17.0f) return {true, std::max(horizontal, walked)};
      return {};
    }
    previous = remaining;
    // Each step adds 2 units of downward speed, since a larger z is lower.
    vertical_speed += 2.0f;
    const float part = std::min(1.0f, 4.0f / remaining);
    const Vec3 target{position[0] + rx * part, position[1] + ry * part, position[2] + vertical_speed};
    const BoxMoveResult moved = sweep_box_against_level(world, walker, position, target);
    position = moved.position;
    for (std::uint32_t k = 0; k < moved.contact_count; ++k) {
      const Vec3& normal = moved.contacts[k].normal;
      // A contact that opposes the vertical speed removes its share along the normal. For example,
      // falling at 2 onto a contact with normal (0,0,-1) gives 2 × -1 < 0, and the speed becomes 2
      // - (-1)(-2)/1 = 0.
      if (vertical_speed * normal[2] < 0) {
        vertical_speed = vertical_speed - normal[2] * (vertical_speed * normal[2]) / dot(normal, normal);
      }
    }
    // The budget is counted per step, and running out fails the link.
    if (--budget <= 0) return {};
  }
}

Reach full_reachability_test(const NavLinkInput& input, NearbyPolygonLeaves& nearby, const Box3& walker,
                             const Vec3& from, const Vec3& to, float horizontal) {
  // Pairs within 2 units of height first try the straight sweep, which costs just the horizontal
  // distance. Otherwise, or if that sweep fails, the walk decides.
  if (std::fabs(from[2] - to[2]) <= 2.0f && straight_way_test(input, walker, from, to)) return {true, horizontal};
  return walk_reachability_test(input, nearby, walker, from, to, horizontal);
}

// Rounds up and saturates: 100.2 becomes 101, and 65535 or more, or NaN, becomes 0xffff.
std::uint16_t link_cost(float cost) {
  const float rounded = std::ceil(cost);
  if (!(rounded < 65535.0f)) return 0xffffu;
  return static_cast<std::uint16_t>(rounded);
}

}  // namespace

NavLinkPlanes build_nav_link_planes(const NavigationLevel& level, const Box3& standing_box, std::uint32_t threads) {
  // The caches are made per box, so this walker must match the one build_navgraph_links makes (the
  // standing box shrunk by 0.25). Index 0 is the walker and index 1 the probe.
  const Box3 boxes[2] = {detail::shrink_box(standing_box, 0.25f), kGroundProbe};
  std::vector<PolygonPlaneCache> caches = detail::build_plane_caches(level.polygon_tree, level.map, boxes, threads);
  return NavLinkPlanes{std::move(caches[0]), std::move(caches[1])};
}

std::vector<std::uint16_t> collect_link_neighbours(const NavLinkInput& input, std::uint16_t node) {
  std::vector<std::uint16_t> neighbours;
  const Vec3& position = input.nodes[node].position;
  // The box query is a coarse filter; the exact test below keeps only a horizontal circle within a
  // vertical band.
  const float radius = kNeighbourCells * input.grid_size;
  const float radius_squared = radius * radius;
  const Box3 query{position[0] - radius, position[1] - radius, position[2] - kNeighbourHeight,
                   position[0] + radius, position[1] + radius, position[2] + kNeighbourHeight};
  // The callback returns false for every node, and neighbours are collected as it goes.
  detail::walk_box_tree(input.node_tree, 0, query, [&](std::uint16_t other) {
    if (other == node || other >= input.nodes.size()) return false;
    const Vec3& at = input.nodes[other].position;
    const float dx = at[0] - position[0];
    const float dy = at[1] - position[1];
    if (dx * dx + dy * dy <= radius_squared && std::fabs(at[2] - position[2]) <= kNeighbourHeight) {
      neighbours.push_back(other);
    }
    return false;
  });
  return neighbours;
}

void sort_neighbours_by_distance(std::vector<std::uint16_t>& neighbours, const std::vector<NavNode>& nodes,
                                 const Vec3& position) {
  // Keys pair each squared horizontal distance with its place in the list; squares sort the same
  // way distances do.
  std::vector<detail::SortKey> keys;
  keys.reserve(neighbours.size());
  for (std::size_t i = 0; i < neighbours.size(); ++i) {
    const Vec3& at = nodes[neighbours[i]].position;
    const float dx = at[0] - position[0];
    const float dy = at[1] - position[1];
    keys.push_back({dx * dx + dy * dy, static_cast<std::uint32_t>(i)});
  }
  detail::sort_keys(keys.data(), keys.size());
  // A copy is needed because the permutation reads the old order while it writes the new one.
  const std::vector<std::uint16_t> unsorted = neighbours;
  for (std::size_t i = 0; i < keys.size(); ++i) neighbours[i] = unsorted[keys[i].index];
}

NavSliceLinks build_navgraph_links(const NavLinkInput& input, std::size_t first_node, std::size_t count) {
  NavSliceLinks out;
  out.first_node = first_node;
  out.ranges.reserve(count);
  const Box3 walker = detail::shrink_box(input.standing_box, 0.25f);
  NearbyPolygonLeaves nearby(input.level.polygon_tree, input.planes.walker.nested_boxes);
  // The loop stops at the end of the node list even if the slice runs past it.
  for (std::size_t index = first_node; index < first_node + count && index < input.nodes.size(); ++index) {
    if (navigation_stop_raised(input.stop)) break;
    const auto node = static_cast<std::uint16_t>(index);
    const Vec3& position = input.nodes[node].position;
    std::vector<std::uint16_t> neighbours = collect_link_neighbours(input, node);
    sort_neighbours_by_distance(neighbours, input.nodes, position);
    // This node's links start here, and the sector check looks only at links from first_link on.
    const auto first_link = static_cast<std::uint32_t>(out.links.size());
    for (std::uint16_t neighbour : neighbours) {
      const Vec3& target = input.nodes[neighbour].position;
      const float vx = target[0] - position[0];
      const float vy = target[1] - position[1];
      const float horizontal = std::sqrt(vx * vx + vy * vy);
      // A neighbour straight above or below has no horizontal direction and is skipped.
      if (horizontal == 0) continue;
      bool same_sector = false;
      // Directions are compared by cosine: above kSectorCosine means within 11.25 degrees of a
      // link already kept. Only reachable neighbours are kept, so an unreachable near node leaves
      // its sector open for a farther one.
      for (std::size_t k = first_link; k < out.links.size() && !same_sector; ++k) {
        const Vec3& linked = input.nodes[nav_link_target(out.links[k])].position;
        const float ex = linked[0] - position[0];
        const float ey = linked[1] - position[1];
        const float length = std::sqrt(ex * ex + ey * ey);
        same_sector = length > 0 && (vx * ex + vy * ey) / (horizontal * length) > kSectorCosine;
      }
      if (same_sector) continue;
      const Reach reach = input.fast_reachability
                              ? fast_reachability_test(input, walker, position, target, horizontal)
                              : full_reachability_test(input, nearby, walker, position, target, horizontal);
      if (reach.reachable) out.links.push_back(make_nav_link(neighbour, link_cost(reach.cost)));
    }
    // A range is pushed for every processed node, even one with no links, so ranges[i] belongs to
    // node first_node + i. A stop leaves ranges only for the nodes already done.
    out.ranges.push_back(
        NavLinkRange{first_link, static_cast<std::uint8_t>(out.links.size() - first_link)});
  }
  return out;
}

}  // namespace vb
