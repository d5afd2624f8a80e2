/*
 * Answers two yes-or-no questions about a map box tree: whether a point lies in one of the
 * liquid-kind objects' boxes, and whether a box overlaps any object's box with volume. Both give
 * walk_map_box_tree a test that prunes node boxes and a visitor for leaf objects that only ever
 * sets the caller's flag.
 */
#include "level/map_box_query.h"

#include "common/box_separation.h"
#include "level/bbox_tree_builders.h"
#include "level/level_polygons.h"
#include "level/map_box_tree_walk.h"

namespace vb {
namespace {

// Closed on every face, so a point lying exactly on a box face counts as inside.
bool point_in_box(const Vec3& p, const Box3& b) {
  return b.min_x <= p[0] && p[0] <= b.max_x && b.min_y <= p[1] && p[1] <= b.max_y &&
         b.min_z <= p[2] && p[2] <= b.max_z;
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
  // Nodes whose box is separated from the query are pruned; objects that only touch it still reach
  // the visitor, and the strict overlap test rejects them.
  const SeparatedFrom separated(query);
  walk_map_box_tree(
      tree, node, objects, [&](const Box3& box) { return !separated(box); },
      [&](const MapObject& object) {
        if (boxes_overlap_strictly(query, map_object_bounds(object))) flag = true;
      });
}

}  // namespace vb
