#include "level/nearby_polygon_leaves.h"

namespace vb {
namespace {

// How far the collected region reaches beyond the query that set it: a few steps of a walk.
constexpr float kRegionMargin = 32.0f;

}  // namespace

bool polygon_tree_boxes_nested(const PolygonTree& tree) {
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const BBoxTreeNode& node = tree.nodes[i];
    if (node.leaf != 0) continue;
    for (const std::uint32_t child : {node.a, node.b}) {
      // Children out of order or out of range are never walked into.
      if (child <= i || child >= tree.nodes.size()) continue;
      const Box3& inner = tree.nodes[child].box;
      const Box3& outer = node.box;
      if (!(outer.min_x <= inner.min_x && outer.min_y <= inner.min_y && outer.min_z <= inner.min_z &&
            outer.max_x >= inner.max_x && outer.max_y >= inner.max_y && outer.max_z >= inner.max_z)) {
        return false;
      }
    }
  }
  return true;
}

void NearbyPolygonLeaves::collect(const Box3& query) {
  region_ = Box3{query.min_x - kRegionMargin, query.min_y - kRegionMargin, query.min_z - kRegionMargin,
                 query.max_x + kRegionMargin, query.max_y + kRegionMargin, query.max_z + kRegionMargin};
  leaves_.clear();
  const SeparatedFrom separated(region_);
  const auto enter = [&separated](const Box3& box) { return !separated(box); };
  detail::walk_polygon_tree_leaves(tree_, 0, enter, [this](const Box3& box, std::size_t first, std::size_t end) {
    leaves_.push_back(Leaf{box, first, end});
  });
}

}  // namespace vb
