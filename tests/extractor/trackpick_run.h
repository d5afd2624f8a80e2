#pragma once

#include <string>
#include <vector>

#include "extractor/revision.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vb::test {

// Runs the built trackpick in a directory with the given arguments.
inline ProgramRun run_trackpick(const std::string& directory, const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command = {TRACKPICK_PATH};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program(command, directory);
}

inline std::string version_line() { return std::string("VarnelBrakon trackpick version ") + kBuildRevision + "\n"; }

inline const char* const kIsoNote = "Processing an ISO file.\nNote that NO audio tracks can be extracted from it.\n";

}  // namespace vb::test
