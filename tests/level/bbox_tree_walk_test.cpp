#include "level/bbox_tree_walk.h"

#include <gtest/gtest.h>

#include <vector>

namespace vb {
namespace {

constexpr Box3 kEverywhere{-1, -1, -1, 1, 1, 1};

// A tree of `depth` inner nodes, each the left child of the one before, each with a leaf as its
// right child: in pre-order the inner nodes, the deepest left leaf, then the right leaves from
// the deepest up. Leaf k holds item k, so a walk in order yields 0, 1, 2, ...
BBoxTree<std::uint32_t> chain_tree(std::uint32_t depth) {
  BBoxTree<std::uint32_t> tree;
  for (std::uint32_t i = 0; i < depth; ++i) {
    tree.nodes.push_back(BBoxTreeNode{kEverywhere, 0, i + 1, depth + 1 + (depth - 1 - i)});
  }
  for (std::uint32_t k = 0; k <= depth; ++k) {
    tree.nodes.push_back(BBoxTreeNode{kEverywhere, 1, k, 1});
    tree.items.push_back(k);
  }
  return tree;
}

std::vector<std::uint32_t> walk_all(const BBoxTree<std::uint32_t>& tree) {
  std::vector<std::uint32_t> items;
  walk_box_tree(tree, 0, kEverywhere, [&](std::uint32_t item) {
    items.push_back(item);
    return false;
  });
  return items;
}

std::vector<std::uint32_t> counting(std::uint32_t n) {
  std::vector<std::uint32_t> v(n);
  for (std::uint32_t i = 0; i < n; ++i) v[i] = i;
  return v;
}

TEST(BoxTreeWalk, DeepTreesAreWalkedInOrderBeyondTheFixedStack) {
  for (std::uint32_t depth : {3u, 48u, 49u, 200u, 5000u}) {
    EXPECT_EQ(walk_all(chain_tree(depth)), counting(depth + 1)) << depth;
  }
}

TEST(BoxTreeWalk, TheVisitEndsTheWalk) {
  const BBoxTree<std::uint32_t> tree = chain_tree(100);
  std::vector<std::uint32_t> items;
  EXPECT_TRUE(walk_box_tree(tree, 0, kEverywhere, [&](std::uint32_t item) {
    items.push_back(item);
    return item == 60;
  }));
  EXPECT_EQ(items, counting(61));
}

TEST(BoxTreeWalk, MalformedNodesArePassedOver) {
  // chain_tree(4): inner nodes 0..3, then the leaves of items 0 (under node 3), 1, 2, 3 and 4
  // (the right children of nodes 3, 2, 1 and 0).
  BBoxTree<std::uint32_t> backward = chain_tree(4);
  backward.nodes[2].a = 1;   // a child before its parent: node 2's subtree is left out
  backward.nodes[8].b = 5;   // the last leaf's slice leaves the item list
  EXPECT_EQ(walk_all(backward), (std::vector<std::uint32_t>{3}));

  BBoxTree<std::uint32_t> beyond = chain_tree(4);
  beyond.nodes[1].b = 1000;  // a right child beyond the tree: nothing there
  EXPECT_EQ(walk_all(beyond), (std::vector<std::uint32_t>{0, 1, 2, 4}));
}

}  // namespace
}  // namespace vb
