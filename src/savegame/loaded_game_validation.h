#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "level/loaded_level.h"
#include "savegame/save_file.h"

namespace vb {

// Whether a read save file can run on the level loaded for its map number: the world holds no
// more actors than a map may place and no more entity boxes than a contact can name, every
// index that the tick, the drawing or the sound would follow points into its list, enumerations
// and counts agree with the level, the navigation graph's trees have no cycles, every float of
// the world, the camera, the sounds and the graph is finite, the numbers the tick keeps within a
// range (the player's crouch, weapon recovery and raise, an actor's vertical speed and health, a
// footprint's foot) lie within it, no projectile flies faster than a tool of the level fires one,
// and the camera's turn speeds and zoom lie within what the keys make of them. A file that
// fails is refused whole.
bool validate_loaded_game(const SaveFile& file, const LoadedLevel& level);

// The first check the file fails, in words (a refused load or save gives it as the reason);
// empty when it passes.
std::string loaded_game_problem(const SaveFile& file, const LoadedLevel& level);

// Why load_saved_game would refuse these bytes, written from a game running on `level`: more
// than a load reads, not read whole as a save file with nothing left over, or not valid on that
// level; empty when it would take them. save_game writes nothing that fails this.
std::string save_load_back_problem(std::span<const std::uint8_t> bytes, const LoadedLevel& level);

}  // namespace vb
