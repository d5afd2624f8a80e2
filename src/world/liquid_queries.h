#pragma once

#include <span>

#include "common/box3.h"
#include "data/map_geometry.h"
#include "level/bbox_tree.h"

namespace vb {

// Map box area kinds of the liquids.
inline constexpr std::uint32_t kWaterArea = 1;
inline constexpr std::uint32_t kAcidArea = 2;
inline constexpr std::uint32_t kLavaArea = 3;

// The liquid volumes (map boxes of area kind 1..3) met by a box, from the root of the map box
// tree. The flags are only ever set, never cleared; every reached box is visited.

// Sets `flag` when the box overlaps or touches a liquid volume.
void box_touches_liquid(const MapBoxTree& tree, const Box3& query, std::span<const MapObject> objects, bool& flag);
// Sets `flag` when the box overlaps a liquid volume with a volume (touching faces do not count).
void box_overlaps_liquid(const MapBoxTree& tree, const Box3& query, std::span<const MapObject> objects, bool& flag);
// For every map box the box overlaps with a volume, of any kind: ORs (kind is acid) into
// `acid` and (kind is lava) into `lava`.
void box_in_acid_or_lava(const MapBoxTree& tree, const Box3& query, std::span<const MapObject> objects, bool& acid,
                         bool& lava);

}  // namespace vb
