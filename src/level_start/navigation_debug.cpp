/*
 * Two debug commands over the level's global navigation graph, each starting from the node nearest
 * the player. show_nearby_navigation_nodes floods outward by path cost and shows reached nodes as
 * boxes, and run_debug_route_search runs find_debug_route, an A* search with a horizontal
 * straight-line estimate. Both share the session's RouteSearchContext: begin_route_search hands
 * out a stamp, and a node counts as visited only when its visit carries that stamp, so earlier
 * searches' visits are ignored without clearing. Each visit stores its previous node, and
 * path_back follows those back links to rebuild a path. Both fill navigation.nearby_nodes with
 * coloured boxes and log the visited count and the time taken.
 */
#include "level_start/navigation_debug.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "common/performance_counter.h"
#include "level/level_polygons.h"
#include "level/navigation_nearest.h"

namespace vb {
namespace {

// Flood nodes whose cost exceeds this are not shown and end the flood; the limit also scales the
// fade colour.
constexpr std::uint16_t kFloodCostLimit = 1024;

// The graph's standing box moved to the node's position.
Box3 node_box(const GlobalNavigationGraph& graph, std::uint16_t node) {
  const Vec3& p = graph.nodes[node].position;
  const Box3& s = graph.standing_box;
  return Box3{p[0] + s.min_x, p[1] + s.min_y, p[2] + s.min_z, p[0] + s.max_x, p[1] + s.max_y, p[2] + s.max_z};
}

NearestNodeResult nearest_node(const GameSession& session, const Vec3& point) {
  const LoadedLevel& level = *session.level;
  return find_nearest_node_for_actor(level.navigation_graph, level_polygon_tree(level), level_polygons(level),
                                     session.current_world->disabled_polygons, point, false);
}

// The links of a node, cut to the link list.
template <class Visit>
void for_each_link(const GlobalNavigationGraph& graph, std::uint16_t node, Visit&& visit) {
  const NavNode& n = graph.nodes[node];
  // The end is computed in 64 bits and clamped to the link list, so a node whose count runs past
  // the list only visits the links that exist; links to targets outside the node list are dropped.
  const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{n.first_link} + n.link_count, graph.links.size());
  for (std::uint64_t i = n.first_link; i < end; ++i) {
    const NavLink link = graph.links[i];
    if (nav_link_target(link) < graph.nodes.size()) visit(nav_link_target(link), nav_link_cost(link));
  }
}

bool visited_by(const RouteSearchContext& context, std::uint16_t node, std::uint32_t stamp) {
  return context.visits[node].stamp == stamp;
}

void log_search(const GameSession& session, std::uint64_t visited, std::uint64_t t0, std::uint64_t t1,
                std::uint64_t frequency) {
  // Ticks over ticks per second: 3000 ticks at a frequency of 1000000 are 0.003 s, logged as 3000
  // microseconds, saturated to the u32 range.
  const float seconds = static_cast<float>(t1 - t0) / static_cast<float>(frequency);
  console_log_line(*session.log, format_visited_nodes(visited));
  console_log_line(*session.log, format_search_duration(saturating_f32_to_u32(seconds * 1000000.0f)));
}

// The nodes from the one after the search's start to `last`, following the back links of this
// search; none when the chain leaves the nodes the search visited.
std::vector<std::uint16_t> path_back(const RouteSearchContext& context, std::uint16_t last, std::uint32_t stamp) {
  std::vector<std::uint16_t> path;
  std::uint16_t node = last;
  // At most one step per node plus one, so a loop in the back links ends with an empty path.
  for (std::size_t steps = 0; steps <= context.visits.size(); ++steps) {
    if (node >= context.visits.size() || !visited_by(context, node, stamp)) return {};
    const std::uint16_t previous = context.visits[node].previous;
    // Only the search's start has no previous node, so it is never pushed and the path begins at
    // the node after it.
    if (previous == kNoNode) {
      std::reverse(path.begin(), path.end());
      return path;
    }
    path.push_back(node);
    node = previous;
  }
  return {};
}

}  // namespace

std::string format_visited_nodes(std::uint64_t count) { return "Visited " + std::to_string(count) + " nodes"; }

std::string format_search_duration(std::uint32_t microseconds) {
  return "Search duration is " + std::to_string(microseconds) + " microseconds";
}

void show_nearby_navigation_nodes(GameSession& session) {
  NavigationWorkArea& navigation = session.navigation;
  navigation.nearby_nodes.clear();
  // Cleared first, so a command that stops early leaves no boxes from an earlier run.
  if (!session.level || !session.current_world) return;
  const GlobalNavigationGraph& graph = session.level->navigation_graph;
  const NearestNodeResult start = nearest_node(session, session.current_world->player.position);
  if (!start.found) return;

  const std::uint64_t t0 = read_performance_counter(navigation.counter_frequency);
  RouteSearchContext& context = navigation.route_search;
  const std::uint32_t stamp = begin_route_search(context, graph.nodes.size());
  std::vector<FloodEntry>& heap = context.flood_heap;
  heap.clear();
  push_search_entry(heap, FloodEntry{start.node, kNoNode, 0});
  std::uint64_t visited = 0;
  std::optional<std::uint16_t> last_shown;
  while (!heap.empty()) {
    const FloodEntry entry = pop_search_entry(heap);
    // A node may sit in the heap several times; only its first pop, at its lowest cost, counts and
    // later copies are dropped.
    if (visited_by(context, entry.node, stamp)) continue;
    context.visits[entry.node] = NodeVisit{stamp, entry.previous};
    ++visited;
    // The node that ends the flood is already marked and counted but not shown, so `visited` can
    // be one more than the boxes.
    if (entry.cost > kFloodCostLimit) break;
    // Cost 0 gives 255 (white), 1024 gives 0 (magenta); cost 512 gives 255 - 127 = 128.
    const auto fade = static_cast<std::uint8_t>(255 - (entry.cost * 255) / kFloodCostLimit);
    navigation.nearby_nodes.push_back(NavDebugBox{node_box(graph, entry.node), {255, fade, 255}});
    last_shown = entry.node;
    for_each_link(graph, entry.node, [&](std::uint16_t target, std::uint16_t cost) {
      if (!visited_by(context, target, stamp)) {
        // The previous node is stored with each entry, so the visit recorded at pop time links
        // back along the cheapest route found.
        push_search_entry(heap, FloodEntry{target, entry.node, static_cast<std::uint16_t>(entry.cost + cost)});
      }
    });
  }
  if (last_shown) {
    // The last node shown is the most costly one within the limit; its path is drawn as smaller
    // boxes.
    const std::vector<std::uint16_t> path = path_back(context, *last_shown, stamp);
    const Box3& standing = graph.standing_box;
    // Path boxes are half the standing box's size, centred on each node box, green rising from 64
    // toward 255 along the path.
    const Vec3 quarter{(standing.max_x - standing.min_x) / 4, (standing.max_y - standing.min_y) / 4,
                       (standing.max_z - standing.min_z) / 4};
    for (std::size_t j = 0; j < path.size(); ++j) {
      const Vec3 c = box_centre(node_box(graph, path[j]));
      const auto green = static_cast<std::uint8_t>(j * 255 / path.size());
      navigation.nearby_nodes.push_back(NavDebugBox{
          Box3{c[0] - quarter[0], c[1] - quarter[1], c[2] - quarter[2], c[0] + quarter[0], c[1] + quarter[1],
               c[2] + quarter[2]},
          {64, green, 64}});
    }
  }
  const std::uint64_t t1 = read_performance_counter(navigation.counter_frequency);
  log_search(session, visited, t0, t1, navigation.counter_frequency);
}

std::vector<std::uint16_t> find_debug_route(RouteSearchContext& context, const GlobalNavigationGraph& graph,
                                            std::uint16_t start, std::uint16_t goal, std::uint64_t& visited,
                                            std::vector<NavDebugBox>& boxes) {
  const std::uint32_t stamp = begin_route_search(context, graph.nodes.size());
  // The estimate uses only x and y, so height differences add nothing to it.
  const Vec3& target = graph.nodes[goal].position;
  const auto estimate = [&](std::uint16_t node) {
    const Vec3& p = graph.nodes[node].position;
    return f32_sqrt((target[0] - p[0]) * (target[0] - p[0]) + (target[1] - p[1]) * (target[1] - p[1]));
  };
  std::vector<AStarEntry>& heap = context.astar_heap;
  heap.clear();
  push_search_entry(heap, AStarEntry{start, kNoNode, 0, estimate(start)});
  while (!heap.empty()) {
    const AStarEntry entry = pop_search_entry(heap);
    // As in the flood, stale heap copies of a node are skipped; nodes are marked on pop, not on
    // push.
    if (visited_by(context, entry.node, stamp)) continue;
    context.visits[entry.node] = NodeVisit{stamp, entry.previous};
    ++visited;
    const Vec3& p = graph.nodes[entry.node].position;
    // A grey box 16 units wide hanging from 60 to 4 units below each expanded node.
    boxes.push_back(NavDebugBox{Box3{p[0] - 8, p[1] - 8, p[2] - 60, p[0] + 8, p[1] + 8, p[2] - 4}, {128, 128, 128}});
    if (entry.node == goal) {
      // When start and goal are the same node, path_back returns an empty route, which the caller
      // reports as none found.
      context.route = path_back(context, goal, stamp);
      return context.route;
    }
    for_each_link(graph, entry.node, [&](std::uint16_t neighbour, std::uint16_t cost) {
      if (visited_by(context, neighbour, stamp)) return;
      const float g = entry.g + static_cast<float>(cost);
      push_search_entry(heap, AStarEntry{neighbour, entry.node, g, g + estimate(neighbour)});
    });
  }
  // A failed search leaves no route in the context.
  context.route.clear();
  return {};
}

void run_debug_route_search(GameSession& session) {
  NavigationWorkArea& navigation = session.navigation;
  navigation.nearby_nodes.clear();
  if (!session.level || !session.current_world || !navigation.target) return;
  const GlobalNavigationGraph& graph = session.level->navigation_graph;
  const NearestNodeResult goal = nearest_node(session, *navigation.target);
  const NearestNodeResult start = nearest_node(session, session.current_world->player.position);
  // With no nearest node at either end, or one shared node, nothing is searched or logged.
  if (!goal.found || !start.found || goal.node == start.node) return;

  std::uint64_t visited = 0;
  const std::uint64_t t0 = read_performance_counter(navigation.counter_frequency);
  const std::vector<std::uint16_t> route =
      find_debug_route(navigation.route_search, graph, start.node, goal.node, visited, navigation.nearby_nodes);
  const std::uint64_t t1 = read_performance_counter(navigation.counter_frequency);
  log_search(session, visited, t0, t1, navigation.counter_frequency);
  if (route.empty()) {
    console_log_line(*session.log, "No route was found");
    return;
  }
  for (std::size_t i = 0; i < route.size(); ++i) {
    // Green runs from 0 (red) toward 255 (yellow) along the route.
    const auto green = static_cast<std::uint8_t>(i * 255 / route.size());
    navigation.nearby_nodes.push_back(NavDebugBox{node_box(graph, route[i]), {255, green, 0}});
  }
  // The start is added separately because the route begins after it.
  navigation.nearby_nodes.push_back(NavDebugBox{node_box(graph, start.node), {0, 0, 255}});
}

}  // namespace vb
