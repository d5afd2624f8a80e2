#pragma once

#include <string>

#include "data/console_log.h"
#include "data/game_archive.h"
#include "data/game_directory_search.h"
#include "data/game_filesystem.h"
#include "game_files/game_directory_builder.h"
#include "support/capture_output.h"

namespace vb::test {

// The filesystem the game directory search would build for this directory, quietly. Inline:
// the test-support library itself does not link the data library.
inline GameFilesystem open_quiet_filesystem(const std::string& directory) {
  ConsoleLog log;
  CapturedStdout quiet;
  GameFilesystem files;
  files.game_directory = directory;
  files.archive = open_game_archive(directory + "/main.hal", log);
  index_loose_files(log, directory, files.loose_files);
  return files;
}
inline GameFilesystem open_quiet_filesystem(const GameDirectoryBuilder& game) { return open_quiet_filesystem(game.path()); }

}  // namespace vb::test
