/*
 * Parses ICE.STD text line by line into a MapList indexed by map number. An "etap N" line opens a
 * record, and the keyword lines after it fill that record until the next "etap" or the end of the
 * text, when close_record stores it. Lines before the first "etap" are dropped. Unknown keywords
 * and malformed values leave the defaults of MapRecord in place.
 */
#include "data/map_list.h"

#include <optional>

#include "common/file_io.h"
#include "common/number_parse.h"
#include "common/text_scan.h"

namespace vb {
namespace {

// Map number of records that the game's own files use as a placeholder.
constexpr std::uint32_t kIgnoredMapNumber = 8000;

struct OpenRecord {
  std::uint32_t number = 0;
  MapRecord record;
};

// For numbers below 64, the list grows with default records, so "etap 3" alone gives four entries
// with 0 to 2 left default. A later record with the same number replaces the earlier one.
void close_record(MapList& list, OpenRecord&& open) {
  if (open.number == kIgnoredMapNumber) return;
  if (open.number >= kMaxMaps) {
    write_stdout("Too high map number!\n");
    return;
  }
  if (open.number >= list.maps.size()) list.maps.resize(open.number + 1);
  list.maps[open.number] = std::move(open.record);
}

// Consumes the next token and says whether it is the lone "=".
bool take_equals(std::string_view& line) { return next_text_token(line) == std::optional<std::string_view>("="); }

std::optional<std::uint32_t> next_u32(std::string_view& line) {
  const std::optional<std::string_view> token = next_text_token(line);
  return token ? parse_whole_token_u32(*token) : std::nullopt;
}

std::optional<std::int32_t> next_i32(std::string_view& line) {
  const std::optional<std::string_view> token = next_text_token(line);
  return token ? parse_whole_token_i32(*token) : std::nullopt;
}

void set_if(std::optional<std::uint32_t> value, std::uint32_t& field) {
  if (value) field = *value;
}
void set_if(std::optional<std::int32_t> value, std::int32_t& field) {
  if (value) field = *value;
}

void set_file_if(std::string_view& line, ShortFileName& field) {
  if (const std::optional<std::string_view> name = next_text_token(line)) field = copy_upper_file_name(*name);
}

// A value above 255 is refused rather than cut to 8 bits, unlike the sky colours.
std::optional<std::uint8_t> as_byte(std::optional<std::uint32_t> value) {
  if (!value || *value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

// The "=" is optional: "= 10 20 30" and "10 20 30" both give 10, 20, 30. A first token that is
// neither "=" nor a byte is skipped, so "300 10 20 30" gives the same. A later value that fails
// still uses up its token but leaves its byte unchanged: "= 10 999 30" keeps the old green.
void read_air_fog(std::string_view line, Rgb8& colour) {
  const std::optional<std::string_view> first = next_text_token(line);
  if (!first) return;
  std::size_t next = 0;
  if (*first != "=") {
    // A first value up to 255 is the red byte; anything else is passed over.
    if (const std::optional<std::uint8_t> red = as_byte(parse_whole_token_u32(*first))) {
      colour[0] = *red;
      next = 1;
    }
  }
  for (; next < colour.size(); ++next) {
    if (const std::optional<std::uint8_t> value = as_byte(next_u32(line))) colour[next] = *value;
  }
}

void read_keyword_line(std::string_view keyword, std::string_view line, MapRecord& map) {
  // Any missing "=" or unparsable token leaves the field as it was. "info_data", "gatunek_gry",
  // "warunek" and "cd_tracks_range" take their values without an "=".
  if (keyword == "sciany") {
    if (!take_equals(line)) return;
    const std::optional<std::string_view> polygons = next_text_token(line);
    const std::optional<std::string_view> geometry = next_text_token(line);
    if (!polygons || !geometry) return;
    map.polygon_file = copy_upper_file_name(*polygons);
    map.geometry_file = copy_upper_file_name(*geometry);
  } else if (keyword == "tekstury") {
    if (!take_equals(line)) return;
    if (const std::optional<std::uint32_t> block = next_u32(line)) map.material_block = static_cast<std::int32_t>(*block);
  } else if (keyword == "pozycje") {
    if (take_equals(line)) set_file_if(line, map.placement_file);
  } else if (keyword == "info_data") {
    set_file_if(line, map.entities_file);
  } else if (keyword == "glos") {
    if (!take_equals(line)) return;
    const std::optional<std::uint32_t> slot = next_u32(line);
    // Slots past the eight ambient sounds are ignored.
    if (slot && *slot < map.ambient_sounds.size()) set_file_if(line, map.ambient_sounds[*slot]);
  } else if (keyword == "opad") {
    if (take_equals(line)) set_if(next_u32(line), map.precipitation);
  } else if (keyword == "model_nieba") {
    if (take_equals(line)) set_if(next_u32(line), map.sky_model);
  } else if (keyword == "kolory_nieba") {
    if (!take_equals(line)) return;
    for (Rgb8& colour : map.sky_colours) {
      for (std::uint8_t& byte : colour) {
        // Only the low 8 bits count: 300 gives 44.
        if (const std::optional<std::uint32_t> value = next_u32(line)) byte = static_cast<std::uint8_t>(*value);
      }
    }
  } else if (keyword == "zamglenie_powietrze") {
    read_air_fog(line, map.air_fog_colour);
  } else if (keyword == "mgla_liniowa_dozwolona") {
    if (!take_equals(line)) return;
    const std::optional<std::string_view> value = next_text_token(line);
    // Any other value, or none, leaves the flag unchanged.
    if (value == "0" || value == "FALSE") map.linear_fog_allowed = false;
    if (value == "1" || value == "TRUE") map.linear_fog_allowed = true;
  } else if (keyword == "gatunek_gry") {
    // The first token is used up even when it is not a number, so it never becomes part of the
    // text.
    set_if(next_u32(line), map.game_kind);
    map.game_kind_text = join_remaining_words(line);
  } else if (keyword == "warunek") {
    set_if(next_i32(line), map.condition_numbers[0]);
    set_if(next_i32(line), map.condition_numbers[1]);
    map.condition_text = join_remaining_words(line);
  } else if (keyword == "cd_tracks_range") {
    set_if(next_i32(line), map.first_music_track);
    set_if(next_i32(line), map.last_music_track);
  } else if (keyword == "usun_zawartosc_kieszeni") {
    map.empty_pockets = true;
  }
}

}  // namespace

// A number below the size that no "etap" named still finds a default record, not null.
const MapRecord* find_map(const MapList& list, std::uint32_t map_number) {
  return map_number < list.maps.size() ? &list.maps[map_number] : nullptr;
}

MapList parse_map_list(std::string_view text) {
  MapList list;
  std::optional<OpenRecord> open;
  while (std::optional<std::string_view> line = next_text_line(text)) {
    const std::optional<std::string_view> keyword = next_text_token(*line);
    if (!keyword) continue;
    if (*keyword == "etap") {
      // A moved-from optional is still engaged, so it is reset. If the new "etap" has no valid
      // number, no record stays open and its lines are skipped.
      if (open) close_record(list, std::move(*open));
      open.reset();
      if (const std::optional<std::uint32_t> number = next_u32(*line)) open = OpenRecord{*number, MapRecord{}};
    } else if (open) {
      read_keyword_line(*keyword, *line, open->record);
    }
  }
  // The last record has no "etap" after it, so it is stored here.
  if (open) close_record(list, std::move(*open));
  return list;
}

}  // namespace vb
