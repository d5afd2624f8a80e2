#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_data_loader.h"
#include "game_files/level_builder.h"
#include "support/game_filesystem_setup.h"

namespace vb::test {

// A loader over a synthetic game directory, as the start-up would create it.
inline std::shared_ptr<GameDataLoader> open_loader(const GameDirectoryBuilder& game) {
  auto files = std::make_shared<GameFilesystem>(open_quiet_filesystem(game));
  return create_game_data_loader(std::move(files), std::make_shared<ConsoleLog>());
}

// The lines the loader's console log holds, oldest first.
inline std::vector<std::string> logged(const GameDataLoader& loader) {
  std::vector<std::string> lines;
  for (std::uint64_t n = loader.log->first_line; n < loader.log->next_line; ++n) lines.emplace_back(loader.log->line(n));
  return lines;
}

// A game of the sample level and description with one map file left out.
inline std::shared_ptr<GameDataLoader> open_game_without(GameDirectoryBuilder& game, std::string_view missing) {
  LevelGameFiles files = level_game_files({{sample_level(), ""}});
  game.archived("ICE.STD", files.ice_std).archived("ZINF.STD", sample_entities_text());
  for (HalEntry& entry : files.map_files) {
    if (entry.name != missing) game.archived(std::move(entry));
  }
  game.write_archive();
  return open_loader(game);
}

// Makes every later read of a game file fail: loose files and the archive are gone.
inline void forget_game_files(GameDataLoader& loader) {
  loader.filesystem->loose_files.clear();
  loader.filesystem->archive.reset();
}

}  // namespace vb::test
