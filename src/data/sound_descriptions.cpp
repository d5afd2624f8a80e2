/*
 * Parses keyword lines into the numbered sound file table and the per-role sound numbers. "odglos"
 * lines fill one file entry. Any other keyword is looked up in kSoundRoleNames and, if found, sets
 * that role from "= <number>". Unknown keywords are ignored, and a later line for the same index
 * or role overwrites the earlier one.
 */
#include "data/sound_descriptions.h"

#include "common/number_parse.h"
#include "common/text_scan.h"
#include "data/detail/table_scan.h"

namespace vb {

// The order must match SoundRole, since role() indexes this array by enumerator value.
const std::array<std::string_view, kSoundRoleCount> kSoundRoleNames = {
    "boh_do_wody", "boh_do_lawy", "boh_do_kwasu", "boh_z_wody", "boh_rana", "boh_umiera",
    "boh_krok_lewy", "boh_krok_prawy", "boh_upadek", "boh_podskok", "boh_tonacy",
    "winda_standard", "menu_standard", "przelacznik_standard", "szklo_standard",
    "drzwi_standard", "sekret_standard", "silna_eksplozja_standard", "plusk_pocisku",
    "start_ptakow", "panika_szczurow", "podnies_bron_a", "podnies_bron_b", "podnies_bron_c",
    "podnies_bron_d", "podnies_bron_e", "podnies_bron_f", "podnies_bron_g", "podnies_bron_h",
    "podnies_bron_i", "podnies_bron_j", "podnies_bron_k", "podnies_kata_a", "podnies_kata_b",
    "podnies_kata_c", "podnies_apteczka", "podnies_oslona", "podnies_inne",
    "podnies_kwas_skaf", "podnies_niewidzialnosc", "podnies_butla_tlenu", "podnies_latarka",
    "podnies_noktowizor", "podnies_plecak_lot", "przeciwnik_rana_1", "przeciwnik_rana_2",
    "przeciwnik_rana_3", "przeciwnik_rana_4", "przeciwnik_wolanie_1", "przeciwnik_wolanie_2",
    "przeciwnik_wolanie_3", "przeciwnik_wolanie_4",
};

namespace {

// A line whose index token is missing, not wholly a number, or 128 or above is ignored. The file
// token is required, while the trailing number is optional.
void read_sound_file(std::string_view rest, SoundDescriptions& sounds) {
  const auto index_token = next_text_token(rest);
  if (!index_token) return;
  const auto index = parse_whole_token_u32(*index_token);
  if (!index || *index >= kSoundFileCount) return;
  const auto file = next_text_token(rest);
  if (!file) return;
  auto& entry = sounds.files[*index];
  entry.file = copy_upper_file_name(*file);
  detail::read_token_into(rest, entry.number, parse_whole_token_u32);
}

// "<role> = <number>"; only the number's leading digits count, so "7x" gives 7.
void read_role(std::string_view& rest, std::int32_t& role) {
  if (!detail::next_token_is(rest, "=")) return;
  detail::read_token_into(rest, role, [](std::string_view token) { return parse_i32(token); });
}

}  // namespace

SoundDescriptions parse_sound_descriptions(std::string_view text) {
  SoundDescriptions sounds;
  detail::for_each_keyword_line(text, [&](std::string_view keyword, std::string_view rest) {
    if (keyword == "odglos") {
      read_sound_file(rest, sounds);
      return;
    }
    // Each line is compared against up to 52 role names in order.
    for (std::size_t role = 0; role < kSoundRoleCount; ++role) {
      if (keyword == kSoundRoleNames[role]) {
        read_role(rest, sounds.roles[role]);
        return;
      }
    }
  });
  return sounds;
}

}  // namespace vb
