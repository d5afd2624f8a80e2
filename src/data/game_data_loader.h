#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/billboards_description.h"
#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/game_params.h"
#include "data/map_geometry.h"
#include "data/map_list.h"
#include "data/map_lit_mesh.h"
#include "data/map_placements.h"
#include "data/material_properties.h"
#include "data/material_table.h"
#include "data/sound_descriptions.h"
#include "data/string_table.h"

namespace vb {

// Records of the libraries above that the loader only keeps, never reads.
struct EntitiesDescription;
template <class Item>
struct BBoxTree;

// A per-map loader's last result: empty, or the map it holds and the shared result. The
// loaders hand out read-only references to the same object.
template <class T>
struct MapFileCache {
  std::uint32_t map_number = 0;
  std::shared_ptr<T> result;  // null while empty

  bool holds(std::uint32_t map) const { return result != nullptr && map_number == map; }
};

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
  std::shared_ptr<const std::vector<BillboardDescription>> billboards;  // BLIKI.STD

  // The per-map loaders' caches, one map each.
  MapFileCache<ZmapAnt> map_ant;
  MapFileCache<ZvoxAnt> map_vox;
  MapFileCache<ZpozAnt> map_poz;
  MapFileCache<ZmapLam> map_lam;
  MapFileCache<ZmapLem> map_lem;
  MapFileCache<const BBoxTree<std::uint16_t>> object_tree;
  MapFileCache<const BBoxTree<std::uint32_t>> polygon_tree;

  // Entity description files parsed so far, by file name; kept for the whole run.
  std::unordered_map<ShortFileName, std::shared_ptr<const EntitiesDescription>, ShortFileNameHash>
      entities_descriptions;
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
// Empty after "Failed to read billboards description file! Error: <kind>!".
std::shared_ptr<const std::vector<BillboardDescription>> load_billboards(GameDataLoader& loader);

}  // namespace vb
