#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "data/map_geometry.h"
#include "data/material_table.h"

namespace vb {

// The texture layer of a texture number, or nothing when the number names no texture (a
// special kind, or a texture-set slot left unset at 0xFFFFFFFF): the renderers index their
// texture arrays by the layer, so geometry without one is not appended.
inline std::optional<float> texture_layer(std::uint32_t texture) {
  if (texture >= kFirstSpecialKind) return std::nullopt;
  return static_cast<float>(texture);
}

// The texture numbers of the texture set's special slots 20..32 (slot 20 + material kind).
inline constexpr std::size_t kSlotSzyba = 20 + kMaterialSzyba;
inline constexpr std::size_t kSlotWoda = 20 + kMaterialWoda;
inline constexpr std::size_t kSlotSeven = 27;  // no keyword of its own; takes the kwas texture
inline constexpr std::size_t kSlotOkno = 20 + kMaterialOkno;
inline constexpr std::size_t kSlotKwas = 20 + kMaterialKwas;
inline constexpr std::size_t kSlotLawa = 20 + kMaterialLawa;
inline constexpr std::size_t kSlotSzybaPanc = 20 + kMaterialSzybaPanc;

// The value of special slot `slot` (20..32) as the u32 the renderers read; unset is 0xFFFFFFFF.
inline std::uint32_t texture_set_slot(const MaterialBlock& texture_set, std::size_t slot) {
  return static_cast<std::uint32_t>(texture_set.material_kinds[slot - 20]);
}

// The layer of a special slot, or nothing when the slot names no texture.
inline std::optional<float> texture_set_layer(const MaterialBlock& texture_set, std::size_t slot) {
  return texture_layer(texture_set_slot(texture_set, slot));
}

}  // namespace vb
