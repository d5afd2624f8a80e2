#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "game_files/game_directory_builder.h"
#include "game_files/software_game.h"
#include "scene/frame_description.h"
#include "support/game_filesystem_setup.h"

namespace vb::test {

// A synthetic game for the software renderer: maps and tables are added, then finish() writes
// the archive and opens the game through a loader whose log keeps every line.
struct SoftwareGame {
  GameDirectoryBuilder game;
  std::string ice_std;
  std::shared_ptr<ConsoleLog> log = std::make_shared<ConsoleLog>();
  std::shared_ptr<GameDataLoader> loader;

  void add_map(std::size_t n, const MapFileSet& map) { add_map_files(game, ice_std, n, map); }
  void add_file(const std::string& name, Bytes contents) { game.archived(HalEntry{name, std::move(contents), {}, {}}); }
  void add_file(const std::string& name, const std::string& text) { game.archived(name, text); }

  void finish() {
    game.archived("ICE.STD", ice_std);
    game.write_archive();
    loader = create_game_data_loader(std::make_shared<GameFilesystem>(open_quiet_filesystem(game)), log);
  }

  // Every line logged so far, oldest first (at most the last 64).
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    for (std::uint64_t n = log->first_line; n < log->next_line; ++n) result.emplace_back(log->line(n));
    return result;
  }
  std::size_t count(const std::string& line) const {
    std::size_t n = 0;
    for (const std::string& l : lines()) n += l == line ? 1 : 0;
    return n;
  }
};

}  // namespace vb::test
