#pragma once

#include <cstdint>

#include "level/level_polygons.h"

namespace vb::detail {

// Walks a polygon tree from `node`: a node is entered when `enter(box)` says so, an inner
// node's left subtree is walked completely before its right one, and a leaf hands each of its
// polygon ids, in stored order, to `visit(object index, polygon index)`. Ids naming no
// object or polygon of the map, and children that do not follow their parent (no tree built
// in pre-order has them), are passed over, so malformed data can neither read out of bounds
// nor loop.
template <class Enter, class Visit>
void walk_polygon_tree(const PolygonTree& tree, std::uint32_t node, const LevelPolygons& map,
                       Enter&& enter, Visit&& visit) {
  while (node < tree.nodes.size()) {
    const BBoxTreeNode& current = tree.nodes[node];
    if (!enter(current.box)) return;
    if (current.leaf != 0) {
      const std::uint64_t first = current.a;
      const std::uint64_t end = first + current.b;
      if (end > tree.items.size()) return;
      for (std::uint64_t i = first; i < end; ++i) {
        const std::uint32_t id = tree.items[i];
        const std::uint32_t object = id >> 16;
        const std::uint32_t polygon = id & 0xffffu;
        if (object >= map.map_objects.size() || polygon >= map.polygons.size()) continue;
        visit(object, polygon);
      }
      return;
    }
    if (current.a <= node || current.b <= node) return;
    walk_polygon_tree(tree, current.a, map, enter, visit);
    node = current.b;
  }
}

}  // namespace vb::detail
