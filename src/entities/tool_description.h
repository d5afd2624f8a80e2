#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entities/description_reader.h"

namespace vb {

// The kind of a tool, one byte, named in the files by the upper-case names below.
enum class ToolType : std::uint8_t {
  none = 0,
  kick = 1,  // written "-1"
  bron_a, bron_b, bron_c, bron_d, bron_e, bron_f, bron_g, bron_h, bron_i, bron_j,
  karta_a, karta_b, karta_c,
  pocisk_a, pocisk_b, pocisk_c, pocisk_d, pocisk_e, pocisk_f, pocisk_g, pocisk_h,
  oslona, super_oslona, apteczka, plecak_lot, noktowizor, podczerwien, latarka, butla_tlenu,
  niewidzialnosc, kwas_skaf, wzmacniacz_broni, tlumik,
};
inline constexpr std::size_t kToolTypeCount = 35;

// The name of a type in the files; empty for none.
std::string_view tool_type_name(ToolType type);

// Exact, case-sensitive; any other name is reported on standard error and gives none.
ToolType parse_tool_type(std::string_view name);

// The seven numbers of one "dane_strzalu" line.
using ShotEntry = std::array<std::int32_t, 7>;

// One "narzedzie" section: a weapon, ammunition or projectile, key card or carried item.
struct ToolDescription {
  ToolType typ_przedmiotu = ToolType::none;
  std::uint8_t bron_mind_control = 0;
  std::uint8_t przeladowanie = 0;
  std::uint8_t napalm = 0;
  std::uint32_t ikona = 0;           // HUD icon number
  std::uint32_t bohater_ma = 0;      // the amount the player starts with
  std::uint32_t bohater_ma_max = 0;  // the most the player can carry
  std::int32_t ammo_przedm = 0;      // tool number of this tool's ammunition
  std::uint32_t animacja = 0;        // animation number
  std::uint32_t sila_razenia = 0;
  std::int32_t odglos = -1;
  std::int32_t hitwall = -1;
  std::int32_t hitobkt = -1;
  std::int32_t stars = 0;
  std::int32_t obraz = 0;  // 2000 and more: animation number obraz - 2000
  std::uint32_t predkosc = 0;
  std::uint32_t strzelnosc = 0;
  std::string nazwa;
  std::uint32_t model_pocisku = 0;
  std::array<std::int32_t, 8> dane_broni{};
  std::array<std::int32_t, 3> obsluga_kolizji{-1, -1, -1};
  std::vector<ShotEntry> shots;  // one per "dane_strzalu" line, in file order
  std::int32_t slad_na_scianie = 0;
  std::int32_t kolizja_mur = -1;
  std::array<std::uint32_t, 2> swiatlo_w_locie{};
  std::array<std::uint32_t, 2> blysk_startowy{};
  std::array<std::uint32_t, 2> blysk_koncowy{};
  std::int32_t pierwszy_blik = -1;
  std::uint32_t celnosc_broni_wrogow = 100;
  std::uint32_t celnosc_broni_gracza = 0;
  std::uint32_t pole_razenia_pocisku = 0;
  std::uint32_t dymienie = 0;
  std::uint32_t odrzut = 0;

  friend bool operator==(const ToolDescription&, const ToolDescription&) = default;
};

// Reads the "narzedzie" section that is the reader's current line; returns the tool number
// (0 when missing or invalid) with the reader on the first line after the section.
std::pair<std::uint32_t, ToolDescription> parse_tool_description(DescriptionReader& reader);

}  // namespace vb
