#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/game_data_loader.h"
#include "data/game_resources.h"
#include "game_files/game_directory_builder.h"
#include "game_files/level_builder.h"
#include "level/loaded_level.h"

namespace vb::test {

// What a synthetic game holds: its maps (numbered from 0) and the text of its tables.
struct TestGameSetup {
  std::vector<GameMap> maps;
  std::string entities = sample_entities_text();  // ZINF.STD
  std::string game_params;                        // IC.STD
  std::string sounds;                             // GLOS.STD
  std::string strings;                            // TEXT.STD
  std::string material_table = {};                // TXTAB.STD
  std::string material_properties = {};           // TXMAT.STD
  std::vector<std::string> left_out = {};         // map files not written (e.g. "ZMAP03.ANT")
};

// A synthetic game written to a temporary game directory, with its loader and its tables
// loaded as the start-up loads them.
class TestGame {
 public:
  explicit TestGame(const TestGameSetup& setup);

  GameDataLoader& loader() { return *loader_; }
  const std::shared_ptr<GameDataLoader>& shared_loader() const { return loader_; }
  // A copy of the loader with its map caches and entity descriptions empty: a level loaded
  // through it reads, parses and builds everything again.
  GameDataLoader uncached_loader() const;
  ConsoleLog& log() { return *loader_->log; }
  const GameResources& resources() const { return resources_; }

  // The level of map `map` as the level start loads it: as load_level leaves it, with the plane
  // caches of the world's sweeps (but without its navigation graph).
  LoadedLevel load(std::uint32_t map);

  // The lines logged since the last call.
  std::vector<std::string> take_log();

 private:
  GameDirectoryBuilder directory_;
  std::shared_ptr<GameDataLoader> loader_;
  GameResources resources_;
  std::uint64_t log_read_ = 0;
};

}  // namespace vb::test
