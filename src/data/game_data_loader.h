#pragma once

#include <memory>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/game_params.h"
#include "data/map_list.h"
#include "data/material_properties.h"
#include "data/material_table.h"
#include "data/sound_descriptions.h"
#include "data/string_table.h"

namespace vb {

// The one context through which the game's data is read. Each shared table is loaded on its
// first fetch and then kept for the whole run: the loader holds one reference and every
// caller of a fetch gets one of its own. Main thread only.
struct GameDataLoader {
  std::shared_ptr<GameFilesystem> filesystem;
  std::shared_ptr<ConsoleLog> log;

  std::shared_ptr<const GameParams> game_params;                   // IC.STD
  std::shared_ptr<const MapList> map_list;                         // ICE.STD
  std::shared_ptr<const MaterialTable> material_table;             // TXTAB.STD
  std::shared_ptr<const MaterialProperties> material_properties;   // TXMAT.STD
  std::shared_ptr<const SoundDescriptions> sound_descriptions;     // GLOS.STD
  std::shared_ptr<const StringTable> string_table;                 // TEXT.STD
};

std::shared_ptr<GameDataLoader> create_game_data_loader(std::shared_ptr<GameFilesystem> filesystem,
                                                        std::shared_ptr<ConsoleLog> log);

// Fetches of the shared tables. Never null: a file that cannot be read is logged once and
// its default table is kept in its place.
std::shared_ptr<const GameParams> load_game_params(GameDataLoader& loader);
std::shared_ptr<const MapList> load_map_list(GameDataLoader& loader);
std::shared_ptr<const MaterialTable> load_material_table(GameDataLoader& loader);
std::shared_ptr<const MaterialProperties> load_material_properties(GameDataLoader& loader);
std::shared_ptr<const SoundDescriptions> load_sound_descriptions(GameDataLoader& loader);
std::shared_ptr<const StringTable> load_string_table(GameDataLoader& loader);

}  // namespace vb
