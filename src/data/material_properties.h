#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

inline constexpr std::uint32_t kNoSoundNumber = 0xFFFFFFFF;

// The surface properties of one material of TXMAT.STD. Records the file leaves out keep
// these defaults.
struct MaterialProperty {
  std::string name;
  std::uint32_t swiatlo_odbite = 0;
  std::uint32_t chropowatosc = 0;
  bool kruchosc = false;
  bool gladka_krawedz = false;
  std::uint32_t boh_krok_tarcie = 0;
  std::int32_t slady_stop = -1;
  std::uint32_t slad_wodny = 0;
  std::uint32_t glos_stopa_lewa = kNoSoundNumber;
  std::uint32_t glos_stopa_prawa = kNoSoundNumber;
  std::array<std::int32_t, 2> kolizja_mur{-1, -1};

  friend bool operator==(const MaterialProperty&, const MaterialProperty&) = default;
};

// Materials indexed by material number; the list is one longer than the highest number read.
// An empty list is also the content used when the file cannot be read.
struct MaterialProperties {
  std::vector<MaterialProperty> materials;

  // The first record, in number order, whose name has exactly these bytes; materials are
  // found this way from the material texts of the materials table.
  const MaterialProperty* find_by_name(std::string_view name) const;
};

// Material numbers above 65535 are ignored like numbers that do not parse.
MaterialProperties parse_material_properties(std::string_view text);

}  // namespace vb
