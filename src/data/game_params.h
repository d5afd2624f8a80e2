#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/colour_bytes.h"

namespace vb {

inline constexpr std::size_t kLightColourCount = 32;

// Cut-scene file names as written, in file order: all but the last two are the intro, the one
// before the last plays before a new game, the last one at the end of the game.
using CutsceneList = std::vector<std::string>;

// The game-wide constants of IC.STD. A default-constructed record (all zero, no cut-scenes) is
// also the content used when the file cannot be read.
struct GameParams {
  std::uint32_t start_map = 0;
  std::uint32_t start_map_second_number = 0;  // the poziom line's second number
  std::array<std::uint32_t, 4> redukcja_zaludnienia{};  // per skill 0..3
  std::array<std::uint32_t, 4> rozrzut_pociskow{};      // per skill 0..3
  std::uint32_t max_speed_boh = 0;
  std::array<std::uint32_t, 2> szkodliwosc_plomieni{};
  std::array<ColourBytes, kLightColourCount> light_colours{};
  ColourBytes water_fog_colour{};
  ColourBytes acid_fog_colour{};
  ColourBytes lava_fog_colour{};
  CutsceneList cutscenes;

  friend bool operator==(const GameParams&, const GameParams&) = default;
};

GameParams parse_game_params(std::string_view text);

}  // namespace vb
