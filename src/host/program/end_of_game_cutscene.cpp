/*
 * Takes the last cut-scene name from the list and joins it to the game directory. Empty names and
 * names holding a slash or a double dot are refused.
 */
#include "host/program/end_of_game_cutscene.h"

#include "common/file_io.h"

namespace vb {

std::optional<std::string> end_of_game_cutscene_path(std::string_view game_directory, const CutsceneList& cutscenes) {
  if (cutscenes.empty()) return std::nullopt;
  const std::string& name = cutscenes.back();
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return std::nullopt;
  return join_path(game_directory, name);
}

}  // namespace vb
