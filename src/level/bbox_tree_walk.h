#pragma once

#include <cstdint>

#include "level/bbox_tree.h"

namespace vb {

// Walks a tree from `node`, entering every node whose box is not strictly separated from
// `query`, left subtree before right, and hands each item of the visited leaves, in stored
// order, to `visit`, which returns true to end the walk. Returns true when it was ended so.
// Leaves whose slice leaves the item list and children that do not follow their parent (no
// tree built in pre-order has them) are passed over, so a malformed tree can neither read out
// of bounds nor loop.
template <class Item, class Visit>
bool walk_box_tree(const BBoxTree<Item>& tree, std::uint32_t node, const Box3& query, Visit&& visit) {
  while (node < tree.nodes.size()) {
    const BBoxTreeNode& current = tree.nodes[node];
    if (boxes_separated(current.box, query)) return false;
    if (current.leaf != 0) {
      const std::uint64_t first = current.a;
      const std::uint64_t end = first + current.b;
      if (end > tree.items.size()) return false;
      for (std::uint64_t i = first; i < end; ++i) {
        if (visit(tree.items[i])) return true;
      }
      return false;
    }
    if (current.a <= node || current.b <= node) return false;
    if (walk_box_tree(tree, current.a, query, visit)) return true;
    node = current.b;
  }
  return false;
}

}  // namespace vb
