/*
 * Tells whether a box meets liquid map boxes. It walks the map box tree from its root, descends
 * only into nodes not separated from the query, and tests each map box it reaches. Results go into
 * caller-owned flags that are only ever set, so several queries can be ORed into one flag, which
 * the caller must clear beforehand.
 */
#include "world/liquid_queries.h"

#include "level/bbox_tree_builders.h"
#include "level/map_box_tree_walk.h"

namespace vb {
namespace {

// Area kinds 1 to 3 inclusive count as liquid.
bool is_liquid(const MapObject& object) { return object.area_kind >= kWaterArea && object.area_kind <= kLavaArea; }

template <class Visit>
void walk(const MapBoxTree& tree, const Box3& query, std::span<const MapObject> objects, const Visit& visit) {
  walk_map_box_tree(
      tree, 0, objects, [&](const Box3& node) { return !boxes_separated(node, query); }, visit);
}

}  // namespace

void box_touches_liquid(const MapBoxTree& tree, const Box3& query, std::span<const MapObject> objects, bool& flag) {
  walk(tree, query, objects, [&](const MapObject& object) {
    // Touching faces count, since only separated boxes are skipped.
    if (is_liquid(object) && !boxes_separated(query, map_object_bounds(object))) flag = true;
  });
}

void box_overlaps_liquid(const MapBoxTree& tree, const Box3& query, std::span<const MapObject> objects, bool& flag) {
  walk(tree, query, objects, [&](const MapObject& object) {
    if (is_liquid(object) && boxes_overlap_strictly(query, map_object_bounds(object))) flag = true;
  });
}

void box_in_acid_or_lava(const MapBoxTree& tree, const Box3& query, std::span<const MapObject> objects, bool& acid,
                         bool& lava) {
  walk(tree, query, objects, [&](const MapObject& object) {
    // Acid and lava are tested on any strictly overlapped box. A water or other box sets neither
    // flag.
    if (!boxes_overlap_strictly(query, map_object_bounds(object))) return;
    acid = acid || object.area_kind == kAcidArea;
    lava = lava || object.area_kind == kLavaArea;
  });
}

}  // namespace vb
