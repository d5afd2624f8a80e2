/*
 * Writes a synthetic game's tables and maps into a temporary archived game directory, then opens
 * it with a game-data loader and loads the start-up resources. load, uncached_loader and take_log
 * all go through that loader, so they rely on the constructor having finished.
 */
#include "support/world/test_game.h"

#include <algorithm>
#include <stdexcept>

#include "level/level_loading.h"
#include "level/navigation_build.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "world/sweep_boxes.h"

namespace vb::test {

TestGame::TestGame(const TestGameSetup& setup) {
  LevelGameFiles files = level_game_files(setup.maps);
  directory_.archived("ICE.STD", files.ice_std)
      .archived("ZINF.STD", setup.entities)
      .archived("IC.STD", setup.game_params)
      .archived("GLOS.STD", setup.sounds)
      .archived("TEXT.STD", setup.strings)
      .archived("TXTAB.STD", setup.material_table)
      .archived("TXMAT.STD", setup.material_properties);
  for (HalEntry& entry : files.map_files) {
    // Map files whose name appears in left_out are not written to the archive.
    if (std::find(setup.left_out.begin(), setup.left_out.end(), entry.name) == setup.left_out.end()) {
      directory_.archived(std::move(entry));
    }
  }
  // The archive has to be written before the filesystem opens the directory.
  directory_.write_archive();
  auto filesystem = std::make_shared<GameFilesystem>(open_quiet_filesystem(directory_));
  loader_ = create_game_data_loader(std::move(filesystem), std::make_shared<ConsoleLog>());
  CapturedStdout quiet;
  resources_ = load_game_resources(*loader_);
}

GameDataLoader TestGame::uncached_loader() const {
  GameDataLoader loader = *loader_;
  loader.map_ant = {};
  loader.map_vox = {};
  loader.map_poz = {};
  loader.object_tree = {};
  loader.polygon_tree = {};
  loader.entities_descriptions.clear();
  return loader;
}

LoadedLevel TestGame::load(std::uint32_t map) {
  std::optional<LoadedLevel> level;
  CapturedStdout quiet;
  load_level(*loader_, level, map);
  // load_level leaves the optional empty when it fails, and that becomes an exception here.
  if (!level) throw std::runtime_error("the test level did not load");
  make_sweep_plane_caches(*level, navigation_worker_thread_count());
  return std::move(*level);
}

std::vector<std::string> TestGame::take_log() {
  std::vector<std::string> lines;
  const ConsoleLog& log = *loader_->log;
  for (std::uint64_t n = std::max(log_read_, log.first_line); n < log.next_line; ++n) lines.emplace_back(log.line(n));
  log_read_ = log.next_line;
  return lines;
}

}  // namespace vb::test
