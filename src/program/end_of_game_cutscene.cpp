/*
 * Decides from the list's last name whether the end-of-game cut-scene has a usable path, and plays
 * the cut-scene only when it has one.
 */
#include "program/end_of_game_cutscene.h"

#include "common/file_io.h"
#include "cutscene/cutscene_lists.h"

namespace vb {

std::optional<std::string> end_of_game_cutscene_path(std::string_view game_directory, const CutsceneList& cutscenes) {
  if (cutscenes.empty()) return std::nullopt;
  const std::string& name = cutscenes.back();
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return std::nullopt;
  return join_path(game_directory, name);
}

void play_end_of_game_cutscene(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio,
                               std::string_view game_directory, const CutsceneList& cutscenes) {
  // The path only decides whether to play; play_end_game_video is not given it.
  if (end_of_game_cutscene_path(game_directory, cutscenes)) play_end_game_video(loader, drawer, audio);
}

}  // namespace vb
