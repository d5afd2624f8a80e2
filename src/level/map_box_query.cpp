#include "level/map_box_query.h"

#include "level/bbox_tree_builders.h"
#include "level/level_polygons.h"

namespace vb {
namespace {

bool point_in_box(const Vec3& p, const Box3& b) {
  return b.min_x <= p[0] && p[0] <= b.max_x && b.min_y <= p[1] && p[1] <= b.max_y &&
         b.min_z <= p[2] && p[2] <= b.max_z;
}

bool boxes_overlap_strictly(const Box3& a, const Box3& b) {
  return a.max_x > b.min_x && b.max_x > a.min_x && a.max_y > b.min_y && b.max_y > a.min_y &&
         a.max_z > b.min_z && b.max_z > a.min_z;
}

// Depth first, left subtree before right. Nodes, item slices and object indices outside the
// arrays are skipped, and a child must follow its parent, so a damaged tree cannot loop.
template <class Enter, class Visit>
void walk_map_box_tree(const MapBoxTree& tree, std::uint32_t node,
                       std::span<const MapObject> objects, const Enter& enter,
                       const Visit& visit) {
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

}  // namespace

void map_box_contains_point(const MapBoxTree& tree, std::uint32_t node, const Vec3& point,
                            std::span<const MapObject> objects, bool& flag) {
  walk_map_box_tree(
      tree, node, objects, [&](const Box3& box) { return point_in_box(point, box); },
      [&](const MapObject& object) {
        if (object.area_kind >= 1 && object.area_kind <= 3 &&
            point_in_box(point, map_object_bounds(object))) {
          flag = true;
        }
      });
}

void map_box_tree_box_query(const MapBoxTree& tree, std::uint32_t node, const Box3& query,
                            std::span<const MapObject> objects, bool& flag) {
  walk_map_box_tree(
      tree, node, objects, [&](const Box3& box) { return !boxes_separated(query, box); },
      [&](const MapObject& object) {
        if (boxes_overlap_strictly(query, map_object_bounds(object))) flag = true;
      });
}

}  // namespace vb
