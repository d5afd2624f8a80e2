#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vb::demo {

// Colours the demo's surfaces are drawn in (0xAARRGGBB before lighting), for checks of a
// screenshot of its first map.
inline constexpr std::uint32_t kBrickColour = 0xFFA04030u;
inline constexpr std::uint32_t kTileLight = 0xFFB0A080u;
inline constexpr std::uint32_t kTileDark = 0xFF6080A0u;
inline constexpr std::uint32_t kBackgroundColour = 0xFF203040u;

// The models the entity descriptions name (the player and the enemy).
inline constexpr char kHeroModel[] = "HERO.ANI";
inline constexpr char kEnemyModel[] = "ENEMY.ANI";

// Map 1's exit to map 2: a trigger box across the far end of its second room, from the floor
// (z 256) up (z grows downward).
inline constexpr std::array<std::int32_t, 3> kExitToSecondMapMin = {960, 192, 128};
inline constexpr std::array<std::int32_t, 3> kExitToSecondMapMax = {1016, 320, 256};

// Writes the demo game directory at `directory` (created when missing; files of the same names
// replaced): one archive with every table, the font, procedural textures and pictures, two
// maps of rooms with a door and a water pool, and simple models. False, with a message on
// standard error, when it cannot be written.
bool write_demo_game(const std::string& directory);

}  // namespace vb::demo
