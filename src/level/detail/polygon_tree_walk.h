#pragma once

#include <cstdint>

#include "level/level_polygons.h"

namespace vb::detail {

// Walks a polygon tree from `node`: a node is entered when `enter(box)` says so, an inner
// node's left subtree is walked completely before its right one, and a leaf hands its box and its
// slice [first, end) of the tree's item list to `visit_leaf(box, first, end)`. Leaves whose slice leaves the
// item list and children that do not follow their parent (no tree built in pre-order has them)
// are passed over, so a malformed tree can neither read out of bounds nor loop.
template <class Enter, class VisitLeaf>
void walk_polygon_tree_leaves(const PolygonTree& tree, std::uint32_t node, Enter&& enter, VisitLeaf&& visit_leaf) {
  // Right children still to walk, the innermost last; a tree deeper than this (none that the
  // builder makes) goes on in a nested walk.
  constexpr std::size_t kStackSize = 48;
  std::uint32_t pending[kStackSize];
  std::size_t pending_count = 0;
  for (;;) {
    if (node < tree.nodes.size()) {
      const BBoxTreeNode& current = tree.nodes[node];
      if (enter(current.box)) {
        if (current.leaf == 0) {
          if (current.a > node && current.b > node) {
            if (pending_count == kStackSize) {
              walk_polygon_tree_leaves(tree, current.a, enter, visit_leaf);
              node = current.b;
            } else {
              pending[pending_count++] = current.b;
              node = current.a;
            }
            continue;
          }
        } else {
          const std::uint64_t first = current.a;
          const std::uint64_t end = first + current.b;
          if (end <= tree.items.size()) {
            visit_leaf(current.box, static_cast<std::size_t>(first), static_cast<std::size_t>(end));
          }
        }
      }
    }
    if (pending_count == 0) return;
    node = pending[--pending_count];
  }
}

// The same walk handing the index of each item of the leaves, in stored order, to `visit(item)`.
template <class Enter, class Visit>
void walk_polygon_tree_items(const PolygonTree& tree, std::uint32_t node, Enter&& enter, Visit&& visit) {
  walk_polygon_tree_leaves(tree, node, enter, [&](const Box3&, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) visit(i);
  });
}

// The same walk handing each polygon id to `visit(object index, polygon index)`; ids naming no
// object or polygon of the map are passed over.
template <class Enter, class Visit>
void walk_polygon_tree(const PolygonTree& tree, std::uint32_t node, const LevelPolygons& map,
                       Enter&& enter, Visit&& visit) {
  walk_polygon_tree_items(tree, node, enter, [&](std::size_t item) {
    const std::uint32_t id = tree.items[item];
    const std::uint32_t object = id >> 16;
    const std::uint32_t polygon = id & 0xffffu;
    if (object >= map.map_objects.size() || polygon >= map.polygons.size()) return;
    visit(object, polygon);
  });
}

}  // namespace vb::detail
