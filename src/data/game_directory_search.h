#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/game_filesystem.h"

namespace vb {

struct ConsoleLog;

// A directory that holds game data, and the path of its archive when it has one.
struct GameDataLocation {
  std::string directory;
  std::optional<std::string> archive_path;
};

// Tries the --game-directory value (empty: skipped), the working directory, the program's own
// directory and the Windows install paths, each with its data sub-directory (any letter
// case) first. Builds the filesystem from the first that holds game data: its archive opened
// and its loose files indexed. Null, after logging why, when no candidate holds game data.
std::shared_ptr<GameFilesystem> find_game_directory(std::string_view game_directory_option,
                                                    std::string_view program_path, ConsoleLog& log);

// Checks one directory without descending: it holds game data when it holds main.hal (found
// the moment it is listed), or else all of IC.STD, ICE.STD and ZFONT.DAT. A symbolic link to a
// regular file counts as that file.
std::optional<GameDataLocation> find_game_data(ConsoleLog& log, std::string_view directory);

// Adds every file below the directory with a name of at most 12 bytes, depth first; the first
// file met for a key keeps it. Symbolic links count as the regular files they lead to; others
// are passed over.
void index_loose_files(ConsoleLog& log, std::string_view directory, LooseFileIndex& index);

}  // namespace vb
