#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "level/bbox_tree.h"

namespace vb {

// Raises `box` to take in `item` the way every tree does it: a coordinate moves only when the
// item's is strictly beyond it.
void grow_box(Box3& box, const Box3& item);

namespace detail {

// An item with its box and the box's centre per axis, computed once for the whole build.
template <class Item>
struct BuildEntry {
  Item item;
  Box3 box;
  float centre[3];
};

// A centre on the sort's axis and the position its entry had before the sort.
struct SortKey {
  float key;
  std::uint32_t index;
};

// The in-place quicksort every tree build uses. It is not stable and its exact steps decide
// where equal centres end up, so the trees depend on it: a different sort gives other trees.
void sort_keys(SortKey* keys, std::size_t n);

// Scratch space of one build, reused by every node.
template <class Item>
struct BuildScratch {
  std::vector<SortKey> keys;
  std::vector<BuildEntry<Item>> entries;
};

// Reorders the entries by their centre on `axis` as sort_keys moves the keys; the sort runs
// on small keys since moving whole entries costs more than the comparisons.
template <class Item>
void sort_by_centre(BuildEntry<Item>* entries, std::size_t n, int axis, BuildScratch<Item>& scratch) {
  scratch.keys.resize(n);
  for (std::size_t i = 0; i < n; ++i) scratch.keys[i] = {entries[i].centre[axis], static_cast<std::uint32_t>(i)};
  sort_keys(scratch.keys.data(), n);
  scratch.entries.assign(entries, entries + n);
  for (std::size_t i = 0; i < n; ++i) entries[i] = scratch.entries[scratch.keys[i].index];
}

template <class Item>
void sort_by_centre(BuildEntry<Item>* entries, std::size_t n, int axis) {
  BuildScratch<Item> scratch;
  sort_by_centre(entries, n, axis, scratch);
}

template <class Item>
Box3 union_box(const BuildEntry<Item>* entries, std::size_t n) {
  Box3 box;
  for (std::size_t i = 0; i < n; ++i) grow_box(box, entries[i].box);
  return box;
}

// Volume shared by the boxes of the two halves; a result that is not a number counts as
// infinite, so that axis is never preferred.
float overlap_volume(const Box3& a, const Box3& b);

template <class Item>
float split_overlap(const BuildEntry<Item>* entries, std::size_t n) {
  const std::size_t half = n / 2;
  return overlap_volume(union_box(entries, half), union_box(entries + half, n - half));
}

template <class Item>
std::uint32_t build_node(BBoxTree<Item>& tree, BuildEntry<Item>* entries, std::size_t n, std::size_t leaf_size,
                         BuildScratch<Item>& scratch) {
  const auto index = static_cast<std::uint32_t>(tree.nodes.size());
  BBoxTreeNode node;
  node.box = union_box(entries, n);
  if (n <= leaf_size) {
    node.leaf = 1;
    node.a = static_cast<std::uint32_t>(tree.items.size());
    node.b = static_cast<std::uint32_t>(n);
    tree.nodes.push_back(node);
    for (std::size_t i = 0; i < n; ++i) tree.items.push_back(entries[i].item);
    return index;
  }
  tree.nodes.push_back(node);

  float volume[3];
  for (int axis = 0; axis < 3; ++axis) {
    sort_by_centre(entries, n, axis, scratch);
    volume[axis] = split_overlap(entries, n);
  }
  int axis = 0;
  if (volume[1] < volume[0]) axis = 1;
  if (volume[2] < (volume[1] < volume[0] ? volume[1] : volume[0])) axis = 2;
  // Sorted again even for z: the sort is not stable, so this may move equal centres.
  sort_by_centre(entries, n, axis, scratch);

  const std::size_t half = n / 2;
  const std::uint32_t left = build_node(tree, entries, half, leaf_size, scratch);
  const std::uint32_t right = build_node(tree, entries + half, n - half, leaf_size, scratch);
  tree.nodes[index].a = left;
  tree.nodes[index].b = right;
  return index;
}

}  // namespace detail

// The one build rule of every box tree: a leaf for at most `leaf_size` items, otherwise a split
// at the median along the axis whose halves overlap least (ties go to x, then y). Appends to
// `tree` and returns the index of the node made for these items. `items` is left in the
// order of the item list's new slice; `bounds` gives an item's box.
template <class Item, class Bounds>
std::uint32_t build_bbox_tree(BBoxTree<Item>& tree, std::span<Item> items, std::size_t leaf_size, Bounds&& bounds) {
  std::vector<detail::BuildEntry<Item>> entries;
  entries.reserve(items.size());
  for (const Item& item : items) {
    const Box3 box = bounds(item);
    entries.push_back({item, box,
                       {(box.min_x + box.max_x) * 0.5f, (box.min_y + box.max_y) * 0.5f,
                        (box.min_z + box.max_z) * 0.5f}});
  }
  detail::BuildScratch<Item> scratch;
  const std::uint32_t root = detail::build_node(tree, entries.data(), entries.size(), leaf_size, scratch);
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = entries[i].item;
  return root;
}

}  // namespace vb
