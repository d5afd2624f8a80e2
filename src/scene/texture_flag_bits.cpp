/*
 * Builds a per-texture bitset from the map's texture records: each record holds four quarter
 * texts, and a quarter's bit is set when some material of the same name passes the given test. The
 * two public builders differ only in the property they test.
 */
#include "scene/texture_flag_bits.h"

namespace vb {
namespace {

// Every material with the quarter's name is examined: one with the property is enough.
template <class Property>
TextureFlagBits mark_textures(std::span<const TextureSet> records, const MaterialProperties& materials,
                              Property&& has_property) {
  TextureFlagBits bits;
  // Four textures per record, rounded up to whole words: 3 records give 12 bits and one word.
  bits.words.assign((4 * records.size() + 31) / 32, 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t k = 0; k < 4; ++k) {
      for (const MaterialProperty& material : materials.materials) {
        if (material.name == records[i].material_texts[k] && has_property(material)) {
          const std::size_t texture = 4 * i + k;
          bits.words[texture / 32] |= 1u << (texture % 32);
          break;
        }
      }
    }
  }
  return bits;
}

}  // namespace

TextureFlagBits mark_kruchosc_textures(std::span<const TextureSet> records, const MaterialProperties& materials) {
  return mark_textures(records, materials, [](const MaterialProperty& m) { return m.kruchosc; });
}

TextureFlagBits mark_slad_wodny_textures(std::span<const TextureSet> records, const MaterialProperties& materials) {
  return mark_textures(records, materials, [](const MaterialProperty& m) { return m.slad_wodny != 0; });
}

}  // namespace vb
