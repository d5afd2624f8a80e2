#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/filled_array.h"
#include "common/short_file_name.h"

namespace vb {

// Two files and a number, as a de_kolory or do_kolory line gives them.
struct ColourFilePair {
  ShortFileName first;
  ShortFileName second;
  std::uint32_t number = 0;

  friend bool operator==(const ColourFilePair&, const ColourFilePair&) = default;
};

// One mipmapa line: four texture files and the material texts of its four quarters.
struct TextureSet {
  std::array<ShortFileName, 4> files{};
  std::array<std::string, 4> material_texts;

  friend bool operator==(const TextureSet&, const TextureSet&) = default;
};

// Material kinds, indexed by kind number. A kind's value v names texture set v / 4 and its
// material text v % 4; -1 means not set. Kinds 5, 6 and 7 have no keyword and only take the
// value of kinds 4, 3 and 9.
enum MaterialKind : std::size_t {
  kMaterialSzyba = 0,
  kMaterialFilm = 1,
  kMaterialWoda = 2,
  kMaterialNiebo = 3,
  kMaterialWentyl = 4,
  kMaterialOkno = 8,
  kMaterialKwas = 9,
  kMaterialLawa = 10,
  kMaterialLustro = 11,
  kMaterialSzybaPanc = 12,
};
inline constexpr std::size_t kMaterialKindCount = 13;
inline constexpr std::int32_t kMaterialKindNotSet = -1;

struct MaterialBlock {
  ColourFilePair de_kolory;
  ColourFilePair do_kolory;
  std::vector<TextureSet> texture_sets;
  std::array<std::int32_t, kMaterialKindCount> material_kinds =
      filled_array<std::int32_t, kMaterialKindCount>(kMaterialKindNotSet);

  friend bool operator==(const MaterialBlock&, const MaterialBlock&) = default;
};

// The blocks of TXTAB.STD by block number; maps name their block by number. An empty table
// is also the content used when the file cannot be read.
struct MaterialTable {
  std::unordered_map<std::uint32_t, MaterialBlock> blocks;

  // Nothing when no block has this number.
  const MaterialBlock* find_block(std::uint32_t number) const;
};

MaterialTable parse_material_table(std::string_view text);

}  // namespace vb
