/*
 * Finds the navigation node nearest an actor's position that a straight segment from the middle of
 * the actor's standing box reaches without meeting the level. The node tree is walked over a cube
 * around that middle. Each node that lies within the radius and beats the best distance so far is
 * checked with a ray query, and the search struct carries the best distance across the walk.
 */
#include "level/navigation_nearest.h"

#include "level/detail/navigation_geometry.h"
#include "level/detail/point_tree_walk.h"
#include "common/vec3.h"
#include "level/ray_queries.h"

namespace vb {

NearestNodeResult find_nearest_reachable_node(const NavNodeTree& tree, std::uint32_t node, const Box3& query_box,
                                              NearestNodeSearch& search) {
  NearestNodeResult result;
  const std::vector<NavNode>& nodes = search.graph.nodes;
  detail::walk_box_tree(tree, node, query_box, [&](std::uint16_t index) {
    if (index >= nodes.size()) return false;
    const NavNode& candidate = nodes[index];
    if (search.large_only && (candidate.flags & kNavNodeLarge) == 0) return false;
    const Vec3 offset = vector_math::sub(search.query_point, candidate.position);
    const float distance_squared = vector_math::dot(offset, offset);
    // Nodes beyond the radius, or not strictly nearer than the best, are dropped before the
    // costlier ray query.
    if (distance_squared > search.max_distance_squared || !(distance_squared < search.best_distance_squared)) {
      return false;
    }
    // The segment ends at the node position plus the same box offset, so it runs parallel to the
    // line from feet to node.
    const Vec3 displacement = vector_math::sub(candidate.position, search.query_point);
    SegmentBest best;
    bbox_tree_ray_query(search.polygon_tree, 0, trace_segment_bounds(search.origin, displacement), search.origin,
                        displacement, search.map, search.disabled, best);
    // Any hit before the end hides the node.
    if (best.t < 1.0f) return false;
    search.best_distance_squared = distance_squared;
    // The result is set only when this call improves the search's best distance.
    result = NearestNodeResult{true, index};
    return false;
  });
  return result;
}

// At grid 64 the radius is 128.64 units.
float nearest_node_radius(const GlobalNavigationGraph& graph) { return graph.grid_size * 2.01f; }

NearestNodeResult find_nearest_node_for_actor(const GlobalNavigationGraph& graph, const PolygonTree& polygon_tree,
                                              const LevelPolygons& map, const DisabledPolygonMask& disabled,
                                              const Vec3& position, bool large_only) {
  const Vec3 origin = vector_math::add(position, box_centre(graph.standing_box));
  const float radius = nearest_node_radius(graph);
  NearestNodeSearch search{origin, position, radius * radius, std::numeric_limits<float>::infinity(),
                           large_only, disabled, polygon_tree, map, graph};
  // The cube is centred on the box middle, while distances are measured from the feet.
  const Box3 query_box{origin[0] - radius, origin[1] - radius, origin[2] - radius,
                       origin[0] + radius, origin[1] + radius, origin[2] + radius};
  return find_nearest_reachable_node(graph.node_tree, 0, query_box, search);
}

}  // namespace vb
