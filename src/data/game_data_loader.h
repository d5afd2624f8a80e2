#pragma once

#include <memory>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/map_list.h"

namespace vb {

// The one context through which the game's data is read. Each shared table is loaded on its
// first fetch and then kept for the whole run: the loader holds one reference and every
// caller of a fetch gets one of its own. Main thread only.
struct GameDataLoader {
  std::shared_ptr<GameFilesystem> filesystem;
  std::shared_ptr<ConsoleLog> log;

  // TODO(tables): game_params (IC.STD) goes here, before the map list.
  std::shared_ptr<const MapList> map_list;
  // TODO(tables): material_table (TXTAB.STD), material_properties (TXMAT.STD),
  // sound_descriptions (GLOS.STD) and string_table (TEXT.STD) go here, in this order.
};

std::shared_ptr<GameDataLoader> create_game_data_loader(std::shared_ptr<GameFilesystem> filesystem,
                                                        std::shared_ptr<ConsoleLog> log);

// Fetches of the shared tables. Never null: a file that cannot be read is logged once and
// its default table is kept in its place.
std::shared_ptr<const MapList> load_map_list(GameDataLoader& loader);

}  // namespace vb
