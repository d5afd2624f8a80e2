#pragma once

#include <cstdint>

#include "data/game_resources.h"
#include "data/material_properties.h"
#include "level/loaded_level.h"

namespace vb {

// The material of a level polygon: its texture's name in the map's material set (special
// texture numbers beyond the set's textures through the set's special slots), found in the
// material properties; the first record when anything is missing. Never fails.
const MaterialProperty& lookup_surface(const GameResources& resources, const LoadedLevel& level,
                                       std::uint32_t polygon);

// Whether a texture breaks: 1002 and 1025 always, others by their material's flag.
bool surface_is_breakable(const GameResources& resources, const LoadedLevel& level, std::uint32_t texture);

}  // namespace vb
