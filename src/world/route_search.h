#pragma once

#include <cstdint>
#include <vector>

#include "world/state/world_codes.h"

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
// long as the graph (new entries unvisited, existing ones kept: their stamps are older).
std::uint32_t begin_route_search(RouteSearchContext& context, std::size_t node_count);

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
