#pragma once

#include <cstdint>
#include <vector>

#include "common/box3.h"

namespace vb {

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
