#pragma once

#include <cstdint>

#include "data/game_resources.h"
#include "data/material_properties.h"
#include "level/loaded_level.h"

namespace vb {

// What level polygon `polygon` is made of: the material of its texture in the map's material
// block, special surfaces through the block's material kinds. Anything that cannot be looked
// up (a polygon, map, block or texture entry that does not exist, a name no material has)
// gives the first material, or a material without properties when there is none.
const MaterialProperty& lookup_surface(const GameResources& resources, const LoadedLevel& level,
                                       std::uint32_t polygon);

// Whether texture `texture` breaks when shot: the glass panes (1002 and 1025) always do,
// other textures when their material is brittle.
bool surface_is_breakable(const GameResources& resources, const LoadedLevel& level, std::uint32_t texture);

}  // namespace vb
