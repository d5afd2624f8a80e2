#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/short_file_name.h"

namespace vb {

using Rgb8 = std::array<std::uint8_t, 3>;

// One map of ICE.STD: its files, sky, fog, sounds, music and entity description file.
struct MapRecord {
  ShortFileName polygon_file;   // ZMAP.ANT format
  ShortFileName geometry_file;  // ZVOX.ANT format
  std::int32_t material_block = -1;
  ShortFileName placement_file;  // ZPOZ.ANT format
  std::array<ShortFileName, 8> ambient_sounds{};
  std::uint32_t precipitation = 0;
  std::uint32_t sky_model = 0;
  std::uint32_t game_kind = 0;
  std::array<std::int32_t, 2> condition_numbers{-1, -1};
  std::string condition_text;
  std::array<Rgb8, 2> sky_colours{{{128, 128, 0}, {128, 128, 255}}};
  bool linear_fog_allowed = false;
  Rgb8 air_fog_colour{};
  ShortFileName entities_file;  // empty: the default entity description file
  bool empty_pockets = false;
  std::int32_t first_music_track = -1;
  std::int32_t last_music_track = -1;
  std::string game_kind_text;
};

inline constexpr std::size_t kMaxMaps = 64;

// The maps indexed by map number; a number at or past the end has no record.
struct MapList {
  std::vector<MapRecord> maps;
};

// The record of a map number, or null when the list has none.
const MapRecord* find_map(const MapList& list, std::uint32_t map_number);

// Reads ICE.STD. Malformed lines are ignored field by field; a map numbered 64 or above is
// dropped with "Too high map number!" on standard output (8000 is dropped silently).
MapList parse_map_list(std::string_view text);

}  // namespace vb
