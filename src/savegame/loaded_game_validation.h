#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "level/loaded_level.h"
#include "savegame/save_file.h"

namespace vb {

// Whether a read save file can run on the level loaded for its map number: every index that
// the tick, the drawing or the sound would follow points into its list, enumerations and
// counts agree with the level, the navigation graph's trees have no cycles, every float of the
// world, the camera and the graph is finite, the numbers the tick keeps within a range (the
// player's crouch, weapon recovery and raise, an actor's vertical speed and health, a
// footprint's foot) lie within it, and the camera's turn speeds and zoom lie within what the
// keys make of them. A file that fails is refused whole.
bool validate_loaded_game(const SaveFile& file, const LoadedLevel& level);

// The first check the file fails, in words for the tests; empty when it passes.
std::string_view loaded_game_problem(const SaveFile& file, const LoadedLevel& level);

// Whether load_saved_game would take these bytes, written from a game running on `level`: no
// more than a load reads, read whole as a save file with nothing left over, and valid on that
// level. save_game writes nothing that fails this.
bool save_loads_back(std::span<const std::uint8_t> bytes, const LoadedLevel& level);

}  // namespace vb
