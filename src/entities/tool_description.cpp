/*
 * Reads a tool section into a ToolDescription and maps tool type names to ToolType values both
 * ways. parse_tool_description takes the tool number from the header line, then applies the rule
 * table to the lines after it, starting from the struct's defaults. The type name table is indexed
 * by ToolType value, so both lookups are a position in it.
 */
#include "entities/tool_description.h"

#include "common/file_io.h"
#include "entities/part_block.h"

namespace vb {
namespace {

// Entry i is the name of ToolType value i, so 15 is POCISK_A. Entry 0, for none, is empty and is
// skipped by parse_tool_type.
constexpr std::array<std::string_view, kToolTypeCount> kToolTypeNames = {
    "",         "-1",           "BRON_A",      "BRON_B",     "BRON_C",         "BRON_D",           "BRON_E",
    "BRON_F",   "BRON_G",       "BRON_H",      "BRON_I",     "BRON_J",         "KARTA_A",          "KARTA_B",
    "KARTA_C",  "POCISK_A",     "POCISK_B",    "POCISK_C",   "POCISK_D",       "POCISK_E",         "POCISK_F",
    "POCISK_G", "POCISK_H",     "OSLONA",      "SUPER_OSLONA", "APTECZKA",     "PLECAK_LOT",       "NOKTOWIZOR",
    "PODCZERWIEN", "LATARKA",   "BUTLA_TLENU", "NIEWIDZIALNOSC", "KWAS_SKAF",  "WZMACNIACZ_BRONI", "TLUMIK",
};

using Tokens = std::string_view;
using T = ToolDescription;

// Each line overwrites its fields, except dane_strzalu lines, which append. A value that does not
// read keeps the default, so odglos stays -1.
constexpr LineRule<T> kToolRules[] = {
    {"typ_przedmiotu", [](T& d, Tokens& t) { d.typ_przedmiotu = parse_tool_type(next_text_token(t).value_or("")); }},
    {"ikona", [](T& d, Tokens& t) { read_u32_value(d.ikona, t); }},
    {"bohater_ma", [](T& d, Tokens& t) { read_u32_value(d.bohater_ma, t); }},
    {"bohater_ma_max", [](T& d, Tokens& t) { read_u32_value(d.bohater_ma_max, t); }},
    {"animacja", [](T& d, Tokens& t) { read_u32_value(d.animacja, t); }},
    {"sila_razenia", [](T& d, Tokens& t) { read_u32_value(d.sila_razenia, t); }},
    {"ammo_przedm", [](T& d, Tokens& t) { read_i32_value(d.ammo_przedm, t); }},
    {"odglos", [](T& d, Tokens& t) { read_i32_value(d.odglos, t); }},
    {"hitwall", [](T& d, Tokens& t) { read_i32_value(d.hitwall, t); }},
    {"hitobkt", [](T& d, Tokens& t) { read_i32_value(d.hitobkt, t); }},
    {"stars", [](T& d, Tokens& t) { read_i32_value(d.stars, t); }},
    {"obraz", [](T& d, Tokens& t) { read_i32_value(d.obraz, t); }},
    {"slad_na_scianie", [](T& d, Tokens& t) { read_i32_value(d.slad_na_scianie, t); }},
    {"kolizja_mur", [](T& d, Tokens& t) { read_i32_value(d.kolizja_mur, t); }},
    {"pierwszy_blik", [](T& d, Tokens& t) { read_i32_value(d.pierwszy_blik, t); }},
    {"predkosc", [](T& d, Tokens& t) { read_u32_value(d.predkosc, t); }},
    {"strzelnosc", [](T& d, Tokens& t) { read_u32_value(d.strzelnosc, t); }},
    {"celnosc_broni_wrogow", [](T& d, Tokens& t) { read_u32_value(d.celnosc_broni_wrogow, t); }},
    {"celnosc_broni_gracza", [](T& d, Tokens& t) { read_u32_value(d.celnosc_broni_gracza, t); }},
    {"pole_razenia_pocisku", [](T& d, Tokens& t) { read_u32_value(d.pole_razenia_pocisku, t); }},
    {"dymienie", [](T& d, Tokens& t) { read_u32_value(d.dymienie, t); }},
    {"odrzut", [](T& d, Tokens& t) { read_u32_value(d.odrzut, t); }},
    {"bron_mind_control", [](T& d, Tokens& t) { read_flag_value(d.bron_mind_control, t); }},
    {"przeladowanie", [](T& d, Tokens& t) { read_flag_value(d.przeladowanie, t); }},
    {"napalm", [](T& d, Tokens& t) { read_flag_value(d.napalm, t); }},
    {"swiatlo_w_locie", [](T& d, Tokens& t) { read_u32_pair(d.swiatlo_w_locie, t); }},
    {"blysk_startowy", [](T& d, Tokens& t) { read_u32_pair(d.blysk_startowy, t); }},
    {"blysk_koncowy", [](T& d, Tokens& t) { read_u32_pair(d.blysk_koncowy, t); }},
    {"obsluga_kolizji", [](T& d, Tokens& t) { read_i32_triple(d.obsluga_kolizji, t); }},
    {"dane_broni", [](T& d, Tokens& t) { read_i32_eight(d.dane_broni, t); }},
    {"dane_strzalu", [](T& d, Tokens& t) {
       // Unfilled slots stay 0: dane_strzalu 1 2 3 appends {1, 2, 3, 0, 0, 0, 0}, and a line with
       // no numbers still appends an all-zero entry.
       ShotEntry entry{};
       read_i32_seven(entry, t);
       d.shots.push_back(entry);
     }},
    {"model_pocisku", [](T& d, Tokens& t) {
       const auto token = next_text_token(t);
       if (!token) return;
       // Only this exact name is taken as model 1. Any other token must read as an unsigned
       // number, or model_pocisku keeps its value.
       if (*token == "POCISK_A") {
         d.model_pocisku = 1;
       } else {
         read_token_into(d.model_pocisku, *token);
       }
     }},
    {"nazwa", [](T& d, Tokens& t) { d.nazwa = join_remaining_words(t); }},
};

}  // namespace

std::string_view tool_type_name(ToolType type) {
  // A ToolType outside the table, such as one cast from 200, gives an empty name.
  const auto index = static_cast<std::size_t>(type);
  return index < kToolTypeNames.size() ? kToolTypeNames[index] : std::string_view{};
}

ToolType parse_tool_type(std::string_view name) {
  // Starting at 1 skips the empty name of none, so parse_tool_type("") finds no match, is reported
  // and returns none.
  for (std::size_t i = 1; i < kToolTypeNames.size(); ++i) {
    if (kToolTypeNames[i] == name) return static_cast<ToolType>(i);
  }
  std::string message = "Unknown tool type ";
  message.append(name);
  message += "!\n";
  write_standard_error(message);
  return ToolType::none;
}

std::pair<std::uint32_t, ToolDescription> parse_tool_description(DescriptionReader& reader) {
  std::uint32_t number = 0;
  ToolDescription tool;
  // The header's first value is the tool number. read_header_values then moves to the next line,
  // so the block rules never see the header.
  read_header_values(reader, number);
  // No keyword line is skipped here, unlike in parse_part_block; the reader stops on the first
  // line no tool rule names.
  read_block_lines<ToolDescription>(reader, tool, kToolRules);
  return {number, std::move(tool)};
}

}  // namespace vb
