#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/game_params.h"

namespace vb {

// The path of the cut-scene played at the end of the game: the list's last entry in the game
// directory. None for an empty list, and for a name that could leave the directory (a "/" or
// a ".." in it), since IC.STD is outside input.
std::optional<std::string> end_of_game_cutscene_path(std::string_view game_directory, const CutsceneList& cutscenes);

}  // namespace vb
