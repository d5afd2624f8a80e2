#pragma once

#include <cstdint>
#include <span>

#include "data/map_geometry.h"
#include "level/bbox_tree.h"
#include "world_state/world_codes.h"

namespace vb {

// Sets `flag` when `point` lies in the box of a map object of area kind 1, 2 or 3 (the liquids)
// under `node`, faces included. Never clears it.
void map_box_contains_point(const MapBoxTree& tree, std::uint32_t node, const Vec3& point,
                            std::span<const MapObject> objects, bool& flag);

// Sets `flag` when `query` overlaps the box of any map object under `node` with a volume (boxes
// that only touch do not count). Never clears it.
void map_box_tree_box_query(const MapBoxTree& tree, std::uint32_t node, const Box3& query,
                            std::span<const MapObject> objects, bool& flag);

}  // namespace vb
