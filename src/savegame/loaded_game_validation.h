#pragma once

#include <string_view>

#include "level/loaded_level.h"
#include "savegame/save_file.h"

namespace vb {

// Whether a read save file can run on the level loaded for its map number: every index that
// the tick, the drawing or the sound would follow points into its list, enumerations and
// counts agree with the level, the navigation graph's trees have no cycles, the numbers
// that positions and boxes are made of are finite, and the camera's turn speeds and zoom lie
// within what the keys make of them. A file that fails is refused whole.
bool validate_loaded_game(const SaveFile& file, const LoadedLevel& level);

// The first check the file fails, in words for the tests; empty when it passes.
std::string_view loaded_game_problem(const SaveFile& file, const LoadedLevel& level);

}  // namespace vb
