#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game_files/game_directory_builder.h"

// A game of two short maps for the tests that play the game program in their own process: a
// walk from each map's start reaches its exit, or the end of the game.
namespace vb::test {

// Both maps: one room x 0..512, y 0..1024, z 0..256 (floor at z 256) of stone that grips, the
// player placed at kShortGameStart facing +y (where "forward" walks at the start). A trigger
// box lies across the room at y kShortGameTriggerMinY..kShortGameTriggerMaxY: on map 1 the
// exit to map 2, on map 2 the end of the game. IC.STD starts the game on map 1 with a player
// speed of 12; the tables, the font, the models and the pictures the start loads are there.
inline constexpr std::array<std::int16_t, 3> kShortGameStart = {256, 96, 200};
inline constexpr std::int32_t kShortGameTriggerMinY = 448;
inline constexpr std::int32_t kShortGameTriggerMaxY = 512;

// What the map list holds as map 2, where map 1's exit leads.
enum class ShortGameSecondMap {
  ends_the_game,  // the map whose trigger ends the game
  files_missing,  // listed, but none of its files are there
  not_listed,     // the list ends with map 1
};

// Writes the game into `game` (made with GameDirectoryBuilder(""): the game directory is its
// root) and its archive.
void write_short_game(GameDirectoryBuilder& game, ShortGameSecondMap second = ShortGameSecondMap::ends_the_game);

}  // namespace vb::test
