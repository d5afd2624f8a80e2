/*
 * Provides a binary min-heap shared by the A* and flood searches, keyed by `f` or by `cost`, and
 * the start of a search. Each search takes a stamp and sizes the visit list to the graph. The heap
 * code is one template, so both entry kinds follow the same tie rules.
 */
#include "world/route_search.h"

namespace vb {
namespace {

float heap_key(const AStarEntry& entry) { return entry.f; }
std::uint16_t heap_key(const FloodEntry& entry) { return entry.cost; }

template <class Entry>
void move_up(std::vector<Entry>& heap, std::size_t hole, const Entry& entry) {
  while (hole > 0) {
    const std::size_t parent = (hole - 1) / 2;
    // Stops at an equal parent key, so a new entry settles below equal entries that were pushed
    // earlier.
    if (!(heap_key(heap[parent]) > heap_key(entry))) break;
    heap[hole] = heap[parent];
    hole = parent;
  }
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
  // With one entry, pop_back already removed the root.
  if (heap.empty()) return root;
  std::size_t hole = 0;
  // The hole sinks all the way to a leaf before the last entry is placed there and moved up.
  for (std::size_t child = 1; child < heap.size(); child = 2 * hole + 1) {
    // The right child is taken only when strictly smaller, so ties go left.
    if (child + 1 < heap.size() && heap_key(heap[child + 1]) < heap_key(heap[child])) ++child;
    heap[hole] = heap[child];
    hole = child;
  }
  move_up(heap, hole, last);
  return root;
}

}  // namespace

std::uint32_t begin_route_search(RouteSearchContext& context, std::size_t node_count) {
  const std::uint32_t stamp = context.stamp;
  ++context.stamp;
  // resize keeps the existing visits and grows or shrinks the list to node_count.
  context.visits.resize(node_count, NodeVisit{});
  return stamp;
}

void push_search_entry(std::vector<AStarEntry>& heap, const AStarEntry& entry) { push(heap, entry); }
void push_search_entry(std::vector<FloodEntry>& heap, const FloodEntry& entry) { push(heap, entry); }
AStarEntry pop_search_entry(std::vector<AStarEntry>& heap) { return pop(heap); }
FloodEntry pop_search_entry(std::vector<FloodEntry>& heap) { return pop(heap); }

}  // namespace vb
