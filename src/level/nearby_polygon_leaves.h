#pragma once

#include <cstdint>
#include <vector>

#include "common/box3.h"
#include "common/box_separation.h"
#include "level/bbox_tree.h"
#include "level/detail/polygon_tree_walk.h"

namespace vb {

// Whether every inner node's box holds its children's boxes, as the tree builder makes them.
bool polygon_tree_boxes_nested(const PolygonTree& tree);

// The leaves of a polygon tree near the last queries, for a run of queries that stay close
// together (the steps of one simulated walk). A query whose box lies inside the region
// collected last visits exactly the leaves, in the same order, that a walk from the root
// would (in a tree whose boxes are nested, a leaf is visited when its own box meets the query),
// without walking the tree again. Scratch space of one thread.
class NearbyPolygonLeaves {
 public:
  // `nested` says whether polygon_tree_boxes_nested holds for the tree; without it every query
  // walks the tree from the root.
  NearbyPolygonLeaves(const PolygonTree& tree, bool nested) : tree_(tree), nested_(nested) {}

  // visit_leaf(box, first, end) for each leaf that detail::walk_polygon_tree_leaves would hand
  // over for `query` from the root, in its order.
  template <class VisitLeaf>
  void walk(const Box3& query, VisitLeaf&& visit_leaf) {
    const SeparatedFrom separated(query);
    const auto enter = [&separated](const Box3& box) { return !separated(box); };
    if (!nested_) {
      detail::walk_polygon_tree_leaves(tree_, 0, enter, visit_leaf);
      return;
    }
    if (!holds(region_, query)) collect(query);
    for (const Leaf& leaf : leaves_) {
      if (!separated(leaf.box)) visit_leaf(leaf.box, leaf.first, leaf.end);
    }
  }

  const PolygonTree& tree() const { return tree_; }

 private:
  struct Leaf {
    Box3 box;
    std::size_t first;
    std::size_t end;
  };

  static bool holds(const Box3& outer, const Box3& inner) {
    return outer.min_x <= inner.min_x && outer.min_y <= inner.min_y && outer.min_z <= inner.min_z &&
           outer.max_x >= inner.max_x && outer.max_y >= inner.max_y && outer.max_z >= inner.max_z;
  }

  // The leaves met by the query grown by a margin, so that the next queries nearby find them.
  void collect(const Box3& query);

  const PolygonTree& tree_;
  bool nested_;
  Box3 region_;  // empty until the first query
  std::vector<Leaf> leaves_;
};

}  // namespace vb
