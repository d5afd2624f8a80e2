#pragma once

#include "data/game_params.h"
#include "data/map_list.h"
#include "data/material_properties.h"
#include "data/material_table.h"
#include "data/sound_descriptions.h"
#include "data/string_table.h"

namespace vb {

// The shared game tables the world reads while it runs; loaded once, only read here.
struct GameResources {
  const GameParams& game_params;
  const MapList& map_list;
  const MaterialTable& material_table;
  const MaterialProperties& material_properties;
  const SoundDescriptions& sound_descriptions;
  const StringTable& string_table;
};

}  // namespace vb
