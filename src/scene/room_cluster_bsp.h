#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/box3.h"
#include "data/map_geometry.h"

namespace vb {

// A child reference: below 0x8000 a node index, from 0x8000 on leaf 0x8000 + index.
inline constexpr std::uint16_t kBspLeafReference = 0x8000;
inline constexpr bool bsp_reference_is_leaf(std::uint16_t reference) { return reference >= kBspLeafReference; }
inline constexpr std::uint16_t bsp_leaf_reference(std::size_t leaf) {
  return static_cast<std::uint16_t>(kBspLeafReference + leaf);
}
inline constexpr std::size_t bsp_reference_leaf(std::uint16_t reference) { return reference - kBspLeafReference; }

// What the 16-bit references and positions can address.
inline constexpr std::size_t kMaxBspNodes = 0x8000;
inline constexpr std::size_t kMaxBspLeaves = 0x8000;
inline constexpr std::size_t kMaxBspLeafPortalEntries = 0xFFFF;  // every run start fits a u16

// A split plane a·x + b·y + c·z + d: positive in front, negative behind.
struct RoomClusterBspNode {
  float a = 0;
  float b = 0;
  float c = 0;
  float d = 0;
  std::uint16_t front = 0;
  std::uint16_t back = 0;

  friend bool operator==(const RoomClusterBspNode&, const RoomClusterBspNode&) = default;
};

// A room box, or the piece of one that the planes cut off; `cluster` is the index of the map
// box that heads the cluster. Its portals are a run of the tree's leaf portal list.
struct RoomClusterLeaf {
  Box3 box;
  std::uint32_t cluster = 0;
  std::uint16_t portal_start = 0;
  std::uint16_t portal_count = 0;

  friend bool operator==(const RoomClusterLeaf&, const RoomClusterLeaf&) = default;
};

// Where two leaves touch or nearly touch (a gap of up to 2 units, which the box spans);
// leaf_a < leaf_b.
struct RoomClusterPortal {
  Box3 box;
  std::uint16_t leaf_a = 0;
  std::uint16_t leaf_b = 0;

  friend bool operator==(const RoomClusterPortal&, const RoomClusterPortal&) = default;
};

// The static half of room-cluster visibility: an axis-aligned partition of a map's room boxes
// with the portals between its leaves. Node 0 is the root; nodes are numbered in pre-order and
// leaves in the order the build reaches them, front subtrees first. Built once per map and
// then only read, by any number of threads; shared through a shared_ptr with every
// ClusterVisibility made for it.
//
// A tree without a node (a map with fewer than two cluster heads, or one whose tree could not
// be built) holds no division of space: every cluster counts as visible from everywhere.
struct RoomClusterBsp {
  std::uint32_t cluster_count = 0;  // map boxes, heads or not: the cluster indices
  std::vector<RoomClusterBspNode> nodes;
  std::vector<RoomClusterLeaf> leaves;
  std::vector<RoomClusterPortal> portals;
  std::vector<std::uint16_t> leaf_portals;
  // The most nodes on one path from the root to a leaf: the size a walk's stack needs.
  std::uint32_t depth = 0;
};

// Builds the tree of a map's boxes; boxes with a negative group count head no cluster and are
// left out. Where pieces of several rooms coincide, the smallest room keeps the leaf. Hands
// `warn` one line (without a line feed) for each of: boxes lying flat in a split plane
// dropped, coinciding pieces dropped, and a tree that could not be built within its limits
// (every cluster is then visible). Without `warn` the lines go to standard error.
using BspWarningSink = std::function<void(std::string_view line)>;
RoomClusterBsp build_room_cluster_bsp(std::span<const MapObject> boxes, const BspWarningSink& warn);
RoomClusterBsp build_room_cluster_bsp(std::span<const MapObject> boxes);

// The portal of two leaf boxes that face each other across a vertical face (overlapping in the
// other horizontal axis and in z) or a horizontal one (overlapping in x and y), touching or
// with a gap of at most 2 units, which the portal's box spans. Nothing for boxes that meet
// only along an edge or at a corner, or lie further apart.
std::optional<Box3> portal_between_leaves(const Box3& a, const Box3& b);

// The first point of every walk: node 0, or the only leaf of a tree without a node. Nothing
// (false) for a tree without leaves.
bool room_cluster_bsp_root(const RoomClusterBsp& tree, std::uint16_t& reference);

inline bool bsp_reference_valid(const RoomClusterBsp& tree, std::uint16_t reference) {
  return bsp_reference_is_leaf(reference) ? bsp_reference_leaf(reference) < tree.leaves.size()
                                          : reference < tree.nodes.size();
}

// The signed distance of a point from a node's plane, as every walk computes it.
inline float bsp_plane_distance(const RoomClusterBspNode& node, float x, float y, float z) {
  return node.a * x + node.b * y + node.c * z + node.d;
}

// Where a walk goes at a node: one child, or both in the given order.
enum class BspSides { front, back, front_then_back, back_then_front };

// Walks the tree from `reference`, going at each node where `sides(node)` says, and hands
// every leaf reached to `visit(leaf index)`, which returns true to end the walk (the result is
// then true). `stack` keeps the children still to be walked: a walk needs at most the tree's
// depth of them, so a stack reserved to that size is never reallocated.
template <class Sides, class Visit>
bool walk_room_cluster_bsp(const RoomClusterBsp& tree, std::uint16_t reference, std::vector<std::uint16_t>& stack,
                           Sides&& sides, Visit&& visit) {
  stack.clear();
  if (!bsp_reference_valid(tree, reference)) return false;
  for (;;) {
    if (bsp_reference_is_leaf(reference)) {
      if (visit(bsp_reference_leaf(reference))) return true;
      if (stack.empty()) return false;
      reference = stack.back();
      stack.pop_back();
      continue;
    }
    const RoomClusterBspNode& node = tree.nodes[reference];
    switch (sides(node)) {
      case BspSides::front:
        reference = node.front;
        break;
      case BspSides::back:
        reference = node.back;
        break;
      case BspSides::front_then_back:
        stack.push_back(node.back);
        reference = node.front;
        break;
      case BspSides::back_then_front:
        stack.push_back(node.front);
        reference = node.back;
        break;
    }
  }
}

}  // namespace vb
