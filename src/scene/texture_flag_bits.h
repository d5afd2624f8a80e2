#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/material_properties.h"
#include "data/material_table.h"

namespace vb {

// One bit per texture number of a map's texture set (texture t is quarter t mod 4 of texture
// record t div 4): word t div 32, bit t mod 32. Built once per map load.
struct TextureFlagBits {
  std::vector<std::uint32_t> words;  // (4 × records + 31) div 32 of them

  // Numbers past the set (special kinds from 1000 among them) are never flagged.
  bool test(std::uint32_t texture) const {
    const std::uint32_t word = texture / 32;
    return word < words.size() && ((words[word] >> (texture % 32)) & 1u) != 0;
  }
};

// The textures whose material (found by the exact bytes of the quarter's material text) has a
// non-zero `kruchosc`: the renderers append their polygons every frame, not with the static
// geometry.
TextureFlagBits mark_kruchosc_textures(std::span<const TextureSet> records, const MaterialProperties& materials);
// The textures whose material has a non-zero `slad_wodny`: rain leaves circles on them.
TextureFlagBits mark_slad_wodny_textures(std::span<const TextureSet> records, const MaterialProperties& materials);

}  // namespace vb
