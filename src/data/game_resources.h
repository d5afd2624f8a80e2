#pragma once

#include <memory>

#include "data/game_data_loader.h"

namespace vb {

// The six shared tables, as one block: the host keeps it for the whole run and hands it to
// every world tick, which only reads it.
struct GameResources {
  std::shared_ptr<const GameParams> game_params;                  // IC.STD
  std::shared_ptr<const MapList> map_list;                        // ICE.STD
  std::shared_ptr<const MaterialTable> material_table;            // TXTAB.STD
  std::shared_ptr<const MaterialProperties> material_properties;  // TXMAT.STD
  std::shared_ptr<const SoundDescriptions> sound_descriptions;    // GLOS.STD
  std::shared_ptr<const StringTable> string_table;                // TEXT.STD
};

// Fetches the six tables through the loader (each read on its first fetch, never null).
GameResources load_game_resources(GameDataLoader& loader);

}  // namespace vb
