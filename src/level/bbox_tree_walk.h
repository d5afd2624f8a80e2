#pragma once

#include <cstddef>
#include <cstdint>

#include "common/box_separation.h"
#include "level/bbox_tree.h"

namespace vb {

// Walks a tree from `node`: a node is entered when `enter(box)` says so, an inner node's left
// subtree is walked completely before its right one, and a leaf hands its box and its slice
// [first, end) of the item list to `visit_leaf(box, first, end)`, which returns true to end the
// walk. Returns true when it was ended so. Leaves whose slice leaves the item list and children
// that do not follow their parent (no tree built in pre-order has them) are passed over, so a
// malformed tree can neither read out of bounds nor loop. The right children still to walk wait
// on a fixed stack; a tree deeper than it (none that the builders make) goes on in a nested walk,
// and since every child follows its parent the nesting never exceeds the node count / 48.
template <class Item, class Enter, class VisitLeaf>
bool walk_tree_leaves(const BBoxTree<Item>& tree, std::uint32_t node, Enter&& enter, VisitLeaf&& visit_leaf) {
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
              if (walk_tree_leaves(tree, current.a, enter, visit_leaf)) return true;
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
          if (end <= tree.items.size() &&
              visit_leaf(current.box, static_cast<std::size_t>(first), static_cast<std::size_t>(end))) {
            return true;
          }
        }
      }
    }
    if (pending_count == 0) return false;
    node = pending[--pending_count];
  }
}

// The walk over the nodes whose box is not strictly separated from `query`, handing each item of
// the visited leaves, in stored order, to `visit`, which returns true to end the walk. Returns
// true when it was ended so.
template <class Item, class Visit>
bool walk_box_tree(const BBoxTree<Item>& tree, std::uint32_t node, const Box3& query, Visit&& visit) {
  const SeparatedFrom separated(query);
  return walk_tree_leaves(
      tree, node, [&](const Box3& box) { return !separated(box); },
      [&](const Box3&, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
          if (visit(tree.items[i])) return true;
        }
        return false;
      });
}

}  // namespace vb
