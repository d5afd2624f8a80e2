/*
 * Parses the IC.STD text into a GameParams, starting from the all-zero record.
 * for_each_keyword_line hands each line's keyword and remainder to a chain of exact keyword tests.
 * Unknown keywords are ignored, and a field keeps its default when its token is missing or is
 * rejected by the parse function passed to read_token_into.
 */
#include "data/game_params.h"

#include <algorithm>
#include <optional>

#include "common/number_parse.h"
#include "data/detail/table_scan.h"

namespace vb {
namespace {

using detail::next_token_is;
using detail::read_token_into;

template <std::size_t N>
void read_numbers(std::string_view& rest, std::array<std::uint32_t, N>& fields) {
  // Fields are read in array order from the same remainder, each consuming one token.
  for (auto& field : fields) read_token_into(rest, field, parse_whole_token_u32);
}

// Fog colours reject a value above 255: the byte keeps what it had.
std::optional<std::uint8_t> parse_fog_byte(std::string_view token) {
  const auto value = parse_whole_token_u32(token);
  if (!value || *value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

// Light colours clamp a value above 255.
std::optional<std::uint8_t> parse_light_byte(std::string_view token) {
  const auto value = parse_whole_token_u32(token);
  if (!value) return std::nullopt;
  // Example: 300 becomes 255 here, while parse_fog_byte rejects the same 300.
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(*value, 255));
}

void read_fog_colour(std::string_view& rest, ColourBytes& colour) {
  for (auto& byte : colour) read_token_into(rest, byte, parse_fog_byte);
}

void read_light_colour(std::string_view& rest, GameParams& params) {
  const auto index_token = next_text_token(rest);
  if (!index_token) return;
  const auto index = parse_whole_token_u32(*index_token);
  // An index of kLightColourCount or more, or a non-number, drops the whole line, so
  // "set_kolor_swiatla 40 = 1 2 3" changes nothing.
  if (!index || *index >= kLightColourCount) return;
  if (!next_token_is(rest, "=")) return;
  for (auto& byte : params.light_colours[*index]) read_token_into(rest, byte, parse_light_byte);
}

}  // namespace

GameParams parse_game_params(std::string_view text) {
  GameParams params;
  detail::for_each_keyword_line(text, [&](std::string_view keyword, std::string_view rest) {
    if (keyword == "front_logo") {
      // Each front_logo line appends a name, so the cut-scene order is the order of these lines in
      // the file.
      if (const auto name = next_text_token(rest)) params.cutscenes.emplace_back(*name);
    } else if (keyword == "poziom") {
      // poziom and max_speed_boh need an "=" right after the keyword; without it the line is
      // skipped.
      if (!next_token_is(rest, "=")) return;
      read_token_into(rest, params.start_map, parse_whole_token_u32);
      read_token_into(rest, params.start_map_second_number, parse_whole_token_u32);
    } else if (keyword == "max_speed_boh") {
      if (!next_token_is(rest, "=")) return;
      read_token_into(rest, params.max_speed_boh, parse_whole_token_u32);
    } else if (keyword == "rozrzut_pociskow") {
      read_numbers(rest, params.rozrzut_pociskow);
    } else if (keyword == "redukcja_zaludnienia") {
      read_numbers(rest, params.redukcja_zaludnienia);
    } else if (keyword == "szkodliwosc_plomieni") {
      read_numbers(rest, params.szkodliwosc_plomieni);
    } else if (keyword == "zamglenie_woda") {
      read_fog_colour(rest, params.water_fog_colour);
    } else if (keyword == "zamglenie_kwas") {
      read_fog_colour(rest, params.acid_fog_colour);
    } else if (keyword == "zamglenie_lawa") {
      read_fog_colour(rest, params.lava_fog_colour);
    } else if (keyword == "set_kolor_swiatla") {
      read_light_colour(rest, params);
    }
  });
  return params;
}

}  // namespace vb
