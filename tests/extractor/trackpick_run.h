#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "extractor/revision.h"
#include "game_files/temp_dir.h"
#include "support/run_program.h"

namespace vb::test {

// Runs the built trackpick in a directory with the given arguments.
inline ProgramRun run_trackpick(const std::string& directory, const std::vector<std::string>& arguments = {},
                                const ProgramLimits& limits = {}) {
  std::vector<std::string> command = {TRACKPICK_PATH};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program(command, directory, limits);
}

inline std::string version_line() { return std::string("VarnelBrakon trackpick version ") + kBuildRevision + "\n"; }

// The names in a directory.
inline std::set<std::string> names_in(const std::string& directory) {
  std::set<std::string> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

inline Bytes file_bytes(const std::string& path) { return to_bytes(read_text_file(path)); }

inline const char* const kIsoNote = "Processing an ISO file.\nNote that NO audio tracks can be extracted from it.\n";

}  // namespace vb::test
