#pragma once

#include <cstdint>

#include "level/bbox_tree_walk.h"
#include "level/level_polygons.h"

namespace vb::detail {

// The walk of walk_tree_leaves over a polygon tree, always to its end.
template <class Enter, class VisitLeaf>
void walk_polygon_tree_leaves(const PolygonTree& tree, std::uint32_t node, Enter&& enter, VisitLeaf&& visit_leaf) {
  walk_tree_leaves(tree, node, enter, [&](const Box3& box, std::size_t first, std::size_t end) {
    visit_leaf(box, first, end);
    return false;
  });
}

// The same walk handing the index of each item of the leaves, in stored order, to `visit(item)`.
template <class Enter, class Visit>
void walk_polygon_tree_items(const PolygonTree& tree, std::uint32_t node, Enter&& enter, Visit&& visit) {
  walk_polygon_tree_leaves(tree, node, enter, [&](const Box3&, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) visit(i);
  });
}

// The same walk handing each polygon id to `visit(object index, polygon index)`; ids naming no
// object or polygon of the map are passed over.
template <class Enter, class Visit>
void walk_polygon_tree(const PolygonTree& tree, std::uint32_t node, const LevelPolygons& map,
                       Enter&& enter, Visit&& visit) {
  walk_polygon_tree_items(tree, node, enter, [&](std::size_t item) {
    const std::uint32_t id = tree.items[item];
    const std::uint32_t object = id >> 16;
    const std::uint32_t polygon = id & 0xffffu;
    if (object >= map.map_objects.size() || polygon >= map.polygons.size()) return;
    visit(object, polygon);
  });
}

}  // namespace vb::detail
