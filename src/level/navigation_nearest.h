#pragma once

#include <cstdint>
#include <limits>

#include "level/global_navigation_graph.h"
#include "level/level_polygons.h"

namespace vb {

struct NearestNodeResult {
  bool found = false;
  std::uint16_t node = kNoNode;

  friend bool operator==(const NearestNodeResult&, const NearestNodeResult&) = default;
};

// The search of the nearest node that a straight segment from `origin` reaches unblocked.
struct NearestNodeSearch {
  Vec3 origin{};       // where the segments start (the middle of a standing actor's box)
  Vec3 query_point{};  // the distance is measured from here; segments run parallel to it
  float max_distance_squared = 0;
  float best_distance_squared = std::numeric_limits<float>::infinity();
  bool large_only = false;
  const DisabledPolygonMask& disabled;
  const PolygonTree& polygon_tree;
  LevelPolygons map;
  const GlobalNavigationGraph& graph;
};

// Walks the graph's node tree from `node` over the nodes in `query_box`; updates the search's
// best distance and returns the nearest visible node found below it.
NearestNodeResult find_nearest_reachable_node(const NavNodeTree& tree, std::uint32_t node, const Box3& query_box,
                                              NearestNodeSearch& search);

// The radius of the searches: a little over two grid cells.
float nearest_node_radius(const GlobalNavigationGraph& graph);

// The nearest node within the search radius of `position` (a feet point) that the middle of a
// standing actor's box there can see; `large_only` keeps to large nodes.
NearestNodeResult find_nearest_node_for_actor(const GlobalNavigationGraph& graph, const PolygonTree& polygon_tree,
                                              const LevelPolygons& map, const DisabledPolygonMask& disabled,
                                              const Vec3& position, bool large_only);

}  // namespace vb
