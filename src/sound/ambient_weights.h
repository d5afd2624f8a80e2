#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "data/map_geometry.h"
#include "level/bbox_tree.h"
#include "sound/sound_listener.h"

namespace vb {

inline constexpr std::size_t kAmbientAreaCount = 8;

// The ambient area (0..7) a map box marks, from its ambient area field (-256 + area).
std::optional<std::uint32_t> map_box_ambient_area(const MapObject& object);

// Per area and ear, how much of the area lies around the listener: sums[2k] left, [2k + 1]
// right.
using AmbientSums = std::array<float, 2 * kAmbientAreaCount>;

// Adds the ambient area boxes under `node` that overlap the cube 768 units wide around the
// listener: each box counts by the part of it, clipped to the cube, that lies on each ear's
// side, boxes smaller than 144³ weighted up to that size.
void accumulate_ambient_sound_weights(const MapBoxTree& tree, std::uint32_t node, std::span<const MapObject> objects,
                                      const SoundListener& listener, AmbientSums& sums);

// The sums as 8 volume pairs: each side of an area at most 1, and the areas together at most
// 1 per side.
std::array<VolumePair, kAmbientAreaCount> ambient_weights(const AmbientSums& sums);

}  // namespace vb
