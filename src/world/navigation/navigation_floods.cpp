/*
 * Holds the floods over the navigation graph that the header declares, all built on flood_graph.
 * flood_graph expands nodes cheapest-first from a start node, using the heap and visit table of a
 * shared RouteSearchContext. Each find_* gives it a test that decides what to record and when to
 * stop. route_to_searched_node then walks the back links left by that latest flood, and
 * clear_shot_from is the line-of-sight test the retreat flood applies to each candidate.
 */
#include "world/navigation/navigation_floods.h"

#include <algorithm>

#include "level/ray_queries.h"
#include "world/actors/actor_queries.h"

namespace vb {
namespace {

constexpr std::uint64_t kFleeCountLimit = 767;
constexpr std::uint64_t kStrafeCountLimit = 48;

float distance_squared(const Vec3& a, const Vec3& b) {
  const Vec3 d = vector_math::sub(a, b);
  return vector_math::dot(d, d);
}

// The flood itself: closes nodes in order of cost and asks `test(node, cost)` of each, which
// returns true to stop.
template <class Test>
void flood_graph(RouteSearchContext& context, const GlobalNavigationGraph& graph, std::uint16_t start,
                 bool large_only, Test&& test) {
  // Visits tagged with an older stamp count as unvisited, so the visit table never has to be
  // cleared.
  const std::uint32_t stamp = begin_route_search(context, graph.nodes.size());
  if (start >= graph.nodes.size()) return;
  std::vector<NodeVisit>& visits = context.visits;
  std::vector<FloodEntry>& heap = context.flood_heap;
  heap.clear();
  push_search_entry(heap, FloodEntry{start, kNoNode, 0});
  while (!heap.empty()) {
    const FloodEntry entry = pop_search_entry(heap);
    // A node may be pushed many times. Only its first pop closes it, and later copies are skipped.
    if (visits[entry.node].stamp == stamp) continue;
    // The back link is stored when the node closes, so it belongs to the entry that closed it.
    visits[entry.node] = NodeVisit{stamp, entry.previous};
    if (test(entry.node, entry.cost)) return;
    for (const NavLink link : node_links(graph, entry.node)) {
      const std::uint16_t neighbour = nav_link_target(link);
      if (!node_usable(graph, neighbour, large_only) || visits[neighbour].stamp == stamp) continue;
      // The sum wraps in 16 bits: 65500 + 100 gives 64.
      const auto cost = static_cast<std::uint16_t>(entry.cost + nav_link_cost(link));
      push_search_entry(heap, FloodEntry{neighbour, entry.node, cost});
    }
  }
}

}  // namespace

void find_flee_node(RouteSearchContext& context, const GlobalNavigationGraph& graph, std::uint16_t start,
                    bool large_only, FleeSearch& search) {
  flood_graph(context, graph, start, large_only, [&](std::uint16_t node, std::uint16_t) {
    // A node is taken before it is counted: the 768th closed node may still be the answer.
    if (node != search.current_node &&
        distance_squared(graph.nodes[node].position, search.threat) >= search.min_distance_squared) {
      search.node = node;
      return true;
    }
    // The counter grows only for nodes that are not taken and ends the flood on its 768th step.
    return ++search.counter > kFleeCountLimit;
  });
}

void find_retreat_node(RouteSearchContext& context, const LoadedLevel& level, const WorldState& world,
                       std::uint16_t start, bool large_only, RetreatSearch& search) {
  const GlobalNavigationGraph& graph = level.navigation_graph;
  flood_graph(context, graph, start, large_only, [&](std::uint16_t node, std::uint16_t cost) {
    ++search.counter;
    // Nodes close in cost order, so the first node over the limit ends the whole flood. That node
    // is still counted.
    if (search.cost_limit < cost) return true;
    if (node == search.current_node) return false;
    const Vec3& position = graph.nodes[node].position;
    const float d = distance_squared(position, search.reference);
    // The cheap distance band is checked before the ray test.
    if (d < search.min_distance_squared || d > search.max_distance_squared) return false;
    if (!clear_shot_from(level, world, *search.description, search.operation, search.aim, position)) return false;
    search.node = node;
    return true;
  });
}

void find_strafe_nodes(RouteSearchContext& context, const GlobalNavigationGraph& graph, std::uint16_t start,
                       bool large_only, StrafeSearch& search) {
  using namespace vector_math;
  // The caller's capacity is clamped to the size of the arrays.
  const std::uint32_t capacity = std::min<std::uint32_t>(search.capacity, kStrafeListCapacity);
  flood_graph(context, graph, start, large_only, [&](std::uint16_t node, std::uint16_t) {
    ++search.counter;
    if (node == search.current_node) return false;
    const Vec3& position = graph.nodes[node].position;
    const Vec3 d = sub(search.target, position);
    const float u = dot(d, d);
    // Only nodes inside the distance band go on.
    if (!(u < search.min_distance_squared || u > search.max_distance_squared)) {
      // Walking straight from the actor to the node must not take it past the target closer
      // than the inner distance.
      const Vec3 e = sub(position, search.actor_position);
      const Vec3 f = sub(search.target, search.actor_position);
      const float walk = dot(e, e);
      bool passes_target = false;
      // The target's projection must fall on the walk. |d×f|²/|e|² is then the squared distance
      // from the target to the line of the walk. For example, actor (0,0,0), node (100,0,0) and
      // target (50,10,0) give 1e6/1e4 = 100, so the walk passes 10 units from the target.
      if (dot(d, e) <= 0 && dot(e, f) >= 0 && walk > 0) {
        const Vec3 across = cross(d, f);
        passes_target = dot(across, across) / walk < search.min_distance_squared;
      }
      if (!passes_target) {
        // A node whose list is already full is dropped.
        if (search.preferred_min_squared <= u && u <= search.preferred_max_squared) {
          if (search.preferred_count < capacity) search.preferred[search.preferred_count++] = node;
        } else if (search.other_count < capacity) {
          search.other[search.other_count++] = node;
        }
      }
    }
    // Every closed node counts toward the limit of 48, including the current node and nodes
    // outside the band.
    return search.counter >= kStrafeCountLimit;
  });
}

RouteView route_to_searched_node(RouteSearchContext& context, std::uint16_t node) {
  std::vector<std::uint16_t>& route = context.route;
  route.clear();
  // Back links tagged with the stamp one below context.stamp are the ones the latest flood wrote.
  const std::uint32_t stamp = context.stamp - 1;
  const std::vector<NodeVisit>& visits = context.visits;
  // A chain of one search never holds more nodes than the graph.
  while (node < visits.size() && visits[node].stamp == stamp && route.size() < visits.size()) {
    if (visits[node].previous == kNoNode) {
      std::reverse(route.begin(), route.end());
      return std::span<const std::uint16_t>(route);
    }
    route.push_back(node);
    node = visits[node].previous;
  }
  // A node not closed by that flood, or a broken chain, gives no route.
  route.clear();
  return std::nullopt;
}

bool clear_shot_from(const LoadedLevel& level, const WorldState& world, const ActorDescription& description,
                     std::uint32_t operation, const Vec3& aim, const Vec3& feet) {
  const Vec3 eye = operation_eye_point(feet, operation, description);
  // A zero-length ray cannot be traced, so eyes exactly at the aim point count as no shot.
  if (eye == aim) return false;
  // The ray runs from the aim point toward the eyes, checked against both level polygons and
  // moving object boxes. A hit before the eyes (fraction below 1) blocks the shot.
  const LevelRayHit hit =
      trace_ray_against_level(level, world.disabled_polygons, world.moving_object_boxes, aim, vector_math::sub(eye, aim));
  return !(hit.hit && hit.fraction < 1.0f);
}

}  // namespace vb
