#pragma once

#include <cstdint>
#include <span>

#include "data/map_geometry.h"
#include "level/bbox_tree.h"

namespace vb {

// Walks a map box tree from `node`, depth first, left subtree before right: a node is entered
// when `enter(node box)` says so, and each object of an entered leaf, in stored order, goes to
// `visit`. Nodes, item slices and object indices outside the arrays are skipped, and a child
// must follow its parent, so a damaged tree can neither read out of bounds nor loop.
template <class Enter, class Visit>
void walk_map_box_tree(const MapBoxTree& tree, std::uint32_t node, std::span<const MapObject> objects,
                       const Enter& enter, const Visit& visit) {
  while (node < tree.nodes.size()) {
    const BBoxTreeNode& n = tree.nodes[node];
    if (!enter(n.box)) return;
    if (n.leaf) {
      const std::uint64_t end = std::uint64_t{n.a} + n.b;
      if (end > tree.items.size()) return;
      for (std::uint32_t i = n.a; i < end; ++i) {
        const std::uint16_t object = tree.items[i];
        if (object < objects.size()) visit(objects[object]);
      }
      return;
    }
    if (n.a > node) walk_map_box_tree(tree, n.a, objects, enter, visit);
    if (n.b <= node) return;
    node = n.b;
  }
}

}  // namespace vb
