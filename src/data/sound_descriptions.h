#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/filled_array.h"
#include "common/short_file_name.h"

namespace vb {

inline constexpr std::size_t kSoundFileCount = 128;

// One numbered sound of GLOS.STD; an empty file means no sound has this number.
struct SoundFileEntry {
  ShortFileName file;
  std::uint32_t number = 0;

  friend bool operator==(const SoundFileEntry&, const SoundFileEntry&) = default;
};

// The fixed sound roles, in field order; the names are the file's keywords.
enum class SoundRole : std::size_t {
  boh_do_wody, boh_do_lawy, boh_do_kwasu, boh_z_wody, boh_rana, boh_umiera, boh_krok_lewy,
  boh_krok_prawy, boh_upadek, boh_podskok, boh_tonacy, winda_standard, menu_standard,
  przelacznik_standard, szklo_standard, drzwi_standard, sekret_standard,
  silna_eksplozja_standard, plusk_pocisku, start_ptakow, panika_szczurow, podnies_bron_a,
  podnies_bron_b, podnies_bron_c, podnies_bron_d, podnies_bron_e, podnies_bron_f,
  podnies_bron_g, podnies_bron_h, podnies_bron_i, podnies_bron_j, podnies_bron_k,
  podnies_kata_a, podnies_kata_b, podnies_kata_c, podnies_apteczka, podnies_oslona,
  podnies_inne, podnies_kwas_skaf, podnies_niewidzialnosc, podnies_butla_tlenu,
  podnies_latarka, podnies_noktowizor, podnies_plecak_lot, przeciwnik_rana_1,
  przeciwnik_rana_2, przeciwnik_rana_3, przeciwnik_rana_4, przeciwnik_wolanie_1,
  przeciwnik_wolanie_2, przeciwnik_wolanie_3, przeciwnik_wolanie_4,
};
inline constexpr std::size_t kSoundRoleCount = 52;

extern const std::array<std::string_view, kSoundRoleCount> kSoundRoleNames;

// The sound files by sound number and a sound number per role (-1: none; callers compare as
// unsigned against their own range). A default-constructed record (no files, every role -1)
// is also the content used when the file cannot be read.
struct SoundDescriptions {
  std::array<SoundFileEntry, kSoundFileCount> files{};
  std::array<std::int32_t, kSoundRoleCount> roles = filled_array<std::int32_t, kSoundRoleCount>(-1);

  std::int32_t role(SoundRole which) const { return roles[static_cast<std::size_t>(which)]; }

  friend bool operator==(const SoundDescriptions&, const SoundDescriptions&) = default;
};

SoundDescriptions parse_sound_descriptions(std::string_view text);

}  // namespace vb
