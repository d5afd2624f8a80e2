#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/game_params.h"

namespace vb {

struct AudioProcessor;
struct GameDataLoader;
class VideoFrameDrawer;

// The path of the cut-scene played at the end of the game: the list's last entry in the game
// directory. None for an empty list, and for a name that could leave the directory (a "/" or
// a ".." in it), since IC.STD is outside input.
std::optional<std::string> end_of_game_cutscene_path(std::string_view game_directory, const CutsceneList& cutscenes);

// Plays that cut-scene (after stopping every sound and the music) when it has a path.
void play_end_of_game_cutscene(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio,
                               std::string_view game_directory, const CutsceneList& cutscenes);

}  // namespace vb
