#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "level/global_navigation_graph.h"
#include "world_state/world_codes.h"

namespace vb {

// An open entry of a route search: ordered by `f`, the cost so far plus the estimate.
struct AStarEntry {
  std::uint16_t node = kNoNode;
  std::uint16_t previous = kNoNode;
  float g = 0;
  float f = 0;

  friend bool operator==(const AStarEntry&, const AStarEntry&) = default;
};

// An open entry of a flood over the graph: ordered by its cost from the start.
struct FloodEntry {
  std::uint16_t node = kNoNode;
  std::uint16_t previous = kNoNode;
  std::uint16_t cost = 0;

  friend bool operator==(const FloodEntry&, const FloodEntry&) = default;
};

// A node closed by the search whose stamp it carries, and where that search came from.
struct NodeVisit {
  std::uint32_t stamp = 0;
  std::uint16_t previous = kNoNode;

  friend bool operator==(const NodeVisit&, const NodeVisit&) = default;
};

// The scratch of every search over the navigation graph (actors' routes and floods, the
// console's debug searches). Only the stamp matters between searches; the lists keep their
// capacity so that a search allocates nothing once they have grown.
struct RouteSearchContext {
  std::vector<AStarEntry> astar_heap;
  std::vector<FloodEntry> flood_heap;
  std::vector<NodeVisit> visits;  // one per graph node
  std::uint32_t stamp = 1;        // of the next search; stamps of fresh visits (0) never match
  std::vector<std::uint16_t> route;
};

// The expansions of all searches of one tick, which share the tick's search budget.
struct RouteSearchBudget {
  RouteSearchContext& context;
  std::uint64_t expansions = 0;
};

// Starts a search: returns its stamp, advances the stored one and makes `visits` exactly as
// long as the graph (new entries unvisited, existing ones kept: their stamps are older). When
// the stamp has run through all 2^32 values the visits are cleared and stamps start over at 1,
// so that no old visit can pass for one of the new search.
std::uint32_t begin_route_search(RouteSearchContext& context, std::size_t node_count);

// The nodes one search may close before it gives up: a pursuit (and item) route, a patrol route.
inline constexpr std::uint64_t kRouteSearchLimit = 1023;
inline constexpr std::uint64_t kPatrolRouteSearchLimit = 511;

// A search may start while the tick's searches have closed at most this many nodes; the last
// one started may overrun it by up to its own limit.
inline constexpr std::uint64_t kTickSearchBudget = 511;

inline bool route_search_may_start(const RouteSearchBudget& budget) { return budget.expansions <= kTickSearchBudget; }

// The links of a node, cut to the link list (a graph from a save file is not trusted further).
std::span<const NavLink> node_links(const GlobalNavigationGraph& graph, std::uint16_t node);

// Whether a search or a walk may step onto `node`: it is a node of the graph, and a large one
// when only large nodes will do.
inline bool node_usable(const GlobalNavigationGraph& graph, std::uint16_t node, bool large_only) {
  return node < graph.nodes.size() && (!large_only || (graph.nodes[node].flags & kNavNodeLarge) != 0);
}

// The route from `start` to `goal` over the graph (A*, the estimate being the horizontal
// distance to the goal): the nodes after the start up to and including the goal, empty when
// the start is the goal, none when the goal was not closed within `limit` closes or cannot be
// reached. The view points into `context.route` and lasts until the next search. Each closed
// node adds one to `counter`. Both nodes must lie in the graph.
using RouteView = std::optional<std::span<const std::uint16_t>>;
RouteView find_route_within(RouteSearchContext& context, const GlobalNavigationGraph& graph, std::uint16_t start,
                            std::uint16_t goal, bool large_only, std::uint64_t limit, std::uint64_t& counter);

inline RouteView find_route(RouteSearchContext& context, const GlobalNavigationGraph& graph, std::uint16_t start,
                            std::uint16_t goal, bool large_only, std::uint64_t& counter) {
  return find_route_within(context, graph, start, goal, large_only, kRouteSearchLimit, counter);
}
inline RouteView find_patrol_route(RouteSearchContext& context, const GlobalNavigationGraph& graph,
                                   std::uint16_t start, std::uint16_t goal, bool large_only,
                                   std::uint64_t& counter) {
  return find_route_within(context, graph, start, goal, large_only, kPatrolRouteSearchLimit, counter);
}

// The binary heap of the searches. Push: append and move up while the parent's key is
// strictly greater. Pop: take the root, walk the hole down to a leaf along the smaller child
// (the left one on a tie), put the last entry there and move it up the same way. These rules
// fix which of several equal keys comes out first.
void push_search_entry(std::vector<AStarEntry>& heap, const AStarEntry& entry);
void push_search_entry(std::vector<FloodEntry>& heap, const FloodEntry& entry);
// The heap must not be empty.
AStarEntry pop_search_entry(std::vector<AStarEntry>& heap);
FloodEntry pop_search_entry(std::vector<FloodEntry>& heap);

}  // namespace vb
