#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace vb {

// An axis-aligned box; "empty" has every min at +infinity and every max at -infinity.
struct Box3 {
  float min_x = std::numeric_limits<float>::infinity();
  float min_y = std::numeric_limits<float>::infinity();
  float min_z = std::numeric_limits<float>::infinity();
  float max_x = -std::numeric_limits<float>::infinity();
  float max_y = -std::numeric_limits<float>::infinity();
  float max_z = -std::numeric_limits<float>::infinity();

  friend bool operator==(const Box3&, const Box3&) = default;
};

// One node of a tree stored in pre-order: an inner node's left child follows it directly.
struct BBoxTreeNode {
  Box3 box;
  std::uint8_t leaf = 0;
  std::uint32_t a = 0;  // inner: left child; leaf: first entry in the item list
  std::uint32_t b = 0;  // inner: right child; leaf: number of entries

  friend bool operator==(const BBoxTreeNode&, const BBoxTreeNode&) = default;
};

// The one box tree of the program: nodes in pre-order and the items the leaves point into.
// Built once, then read by any number of threads.
template <class Item>
struct BBoxTree {
  std::vector<BBoxTreeNode> nodes;
  std::vector<Item> items;
};

using PolygonTree = BBoxTree<std::uint32_t>;   // items: map object << 16 | polygon
using MapBoxTree = BBoxTree<std::uint16_t>;    // items: map object indices

}  // namespace vb
