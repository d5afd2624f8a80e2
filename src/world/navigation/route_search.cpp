/*
 * Keeps the binary heaps and the stamped visit list that every navigation search reuses, and runs
 * the A* route search over them. find_route_within takes a fresh stamp from begin_route_search,
 * seeds context.astar_heap with the start and keeps popping the entry of lowest f. A node counts
 * as closed once its visit carries the current stamp, so nothing is cleared between searches.
 * Closing a node stores the node it was reached from, and the goal's branch follows those links
 * back into context.route.
 */
#include "world/navigation/route_search.h"

#include <algorithm>

#include "common/f32_math.h"

namespace vb {
namespace {

// The key each heap orders by: f for route entries, the cost from the start for flood entries.
float heap_key(const AStarEntry& entry) { return entry.f; }
std::uint16_t heap_key(const FloodEntry& entry) { return entry.cost; }

template <class Entry>
void move_up(std::vector<Entry>& heap, std::size_t hole, const Entry& entry) {
  while (hole > 0) {
    const std::size_t parent = (hole - 1) / 2;
    // Stops at an equal key, so a new entry never climbs above one of the same key already there.
    if (!(heap_key(heap[parent]) > heap_key(entry))) break;
    heap[hole] = heap[parent];
    hole = parent;
  }
  // Parents were shifted down into the hole, so the entry is written only once, at the end.
  heap[hole] = entry;
}

template <class Entry>
void push(std::vector<Entry>& heap, const Entry& entry) {
  heap.push_back(entry);
  move_up(heap, heap.size() - 1, entry);
}

template <class Entry>
Entry pop(std::vector<Entry>& heap) {
  const Entry root = heap.front();
  const Entry last = heap.back();
  heap.pop_back();
  // With one entry left the root was that entry, and there is no hole to fill.
  if (heap.empty()) return root;
  std::size_t hole = 0;
  // With keys [1, 3, 2]: the root 1 goes, 2 is taken off the end, the hole drops to index 1 taking
  // 3 up, and 2 moved up from there gives [2, 3].
  for (std::size_t child = 1; child < heap.size(); child = 2 * hole + 1) {
    if (child + 1 < heap.size() && heap_key(heap[child + 1]) < heap_key(heap[child])) ++child;
    heap[hole] = heap[child];
    hole = child;
  }
  move_up(heap, hole, last);
  return root;
}

}  // namespace

std::uint32_t begin_route_search(RouteSearchContext& context, std::size_t node_count) {
  // Only an overflow of the increment below brings the stored stamp to 0.
  if (context.stamp == 0) {
    std::fill(context.visits.begin(), context.visits.end(), NodeVisit{});
    context.stamp = 1;
  }
  const std::uint32_t stamp = context.stamp;
  ++context.stamp;
  context.visits.resize(node_count, NodeVisit{});
  return stamp;
}

void push_search_entry(std::vector<AStarEntry>& heap, const AStarEntry& entry) { push(heap, entry); }
void push_search_entry(std::vector<FloodEntry>& heap, const FloodEntry& entry) { push(heap, entry); }
AStarEntry pop_search_entry(std::vector<AStarEntry>& heap) { return pop(heap); }
FloodEntry pop_search_entry(std::vector<FloodEntry>& heap) { return pop(heap); }

std::span<const NavLink> node_links(const GlobalNavigationGraph& graph, std::uint16_t node) {
  if (node >= graph.nodes.size()) return {};
  const NavNode& n = graph.nodes[node];
  // Both ends are clamped to the link list, and end can't fall below first: with 10 links,
  // first_link 8 and link_count 5 the span holds links 8 and 9.
  const std::size_t first = std::min<std::size_t>(n.first_link, graph.links.size());
  const std::size_t end = std::min<std::size_t>(std::size_t{n.first_link} + n.link_count, graph.links.size());
  return std::span<const NavLink>(graph.links).subspan(first, end - first);
}

RouteView find_route_within(RouteSearchContext& context, const GlobalNavigationGraph& graph, std::uint16_t start,
                            std::uint16_t goal, bool large_only, std::uint64_t limit, std::uint64_t& counter) {
  const std::uint32_t stamp = begin_route_search(context, graph.nodes.size());
  const Vec3& target = graph.nodes[goal].position;
  const auto estimate = [&](std::uint16_t node) {
    const Vec3& p = graph.nodes[node].position;
    const float dx = p[0] - target[0];
    const float dy = p[1] - target[1];
    return f32_sqrt(dx * dx + dy * dy);
  };
  std::vector<NodeVisit>& visits = context.visits;
  std::vector<AStarEntry>& heap = context.astar_heap;
  heap.clear();
  push_search_entry(heap, AStarEntry{start, kNoNode, 0, estimate(start)});
  while (!heap.empty()) {
    const AStarEntry entry = pop_search_entry(heap);
    // The same node may sit in the heap several times; only its first pop, the one of lowest f,
    // closes it.
    if (visits[entry.node].stamp == stamp) continue;
    visits[entry.node] = NodeVisit{stamp, entry.previous};
    // The test is on counter as a whole, so closes it held before this call count too, and it
    // comes before the goal check: the close that passes the limit ends the search with no route,
    // even at the goal.
    if (++counter > limit) break;
    if (entry.node == goal) {
      // Back along the links this search closed; a chain never holds more nodes than the graph.
      std::vector<std::uint16_t>& route = context.route;
      route.clear();
      // Start 4, node 7 closed from 4 and goal 2 closed from 7 give [2, 7], reversed to [7, 2].
      // The size bound ends the walk if the previous links ever form a loop.
      for (std::uint16_t node = goal; node != start && route.size() < visits.size();
           node = visits[node].previous) {
        route.push_back(node);
      }
      std::reverse(route.begin(), route.end());
      return std::span<const std::uint16_t>(route);
    }
    for (const NavLink link : node_links(graph, entry.node)) {
      const std::uint16_t neighbour = nav_link_target(link);
      // Closed neighbours are skipped here as well as at the pop, which keeps most duplicates out
      // of the heap; the start itself is never tested for usability.
      if (!node_usable(graph, neighbour, large_only) || visits[neighbour].stamp == stamp) continue;
      const float g = entry.g + static_cast<float>(nav_link_cost(link));
      push_search_entry(heap, AStarEntry{neighbour, entry.node, g, g + estimate(neighbour)});
    }
  }
  // The heap ran dry: the goal can't be reached over usable nodes.
  return std::nullopt;
}

}  // namespace vb
