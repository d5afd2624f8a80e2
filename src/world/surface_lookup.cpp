#include "world/surface_lookup.h"

#include <array>
#include <string_view>

#include "level/level_polygons.h"

namespace vb {
namespace {

// The special texture numbers, in the order of the material set's special slots.
constexpr std::array<std::uint32_t, kMaterialKindCount> kSpecialTextures = {
    1002, 1003, 1011, 1012, 1013, 1014, 1019, 1021, 1025, 1026, 1031, 1036, 1038};

const MaterialBlock* map_material_set(const GameResources& resources, const LoadedLevel& level) {
  const MapRecord* record = find_map(*resources.map_list, level.level_index);
  if (!record) return nullptr;
  return resources.material_table->find_block(static_cast<std::uint32_t>(record->material_block));
}

// The material text of texture number n of the set; none when n / 4 is beyond its textures.
const std::string* material_text(const MaterialBlock& set, std::uint64_t n) {
  if (n / 4 >= set.texture_sets.size()) return nullptr;
  return &set.texture_sets[n / 4].material_texts[n & 3];
}

}  // namespace

const MaterialProperty& lookup_surface(const GameResources& resources, const LoadedLevel& level,
                                       std::uint32_t polygon) {
  static const MaterialProperty kNoMaterial;
  const std::vector<MaterialProperty>& materials = resources.material_properties->materials;
  if (materials.empty()) return kNoMaterial;
  const MaterialProperty& fallback = materials.front();
  const std::span<const MapPolygon> polygons = level_polygons(level).polygons;
  if (polygon >= polygons.size()) return fallback;
  const MaterialBlock* set = map_material_set(resources, level);
  if (!set) return fallback;
  std::int64_t n = polygons[polygon].texture;
  if (static_cast<std::uint64_t>(n) >= 4 * set->texture_sets.size()) {
    for (std::size_t slot = 0; slot < kSpecialTextures.size(); ++slot) {
      if (kSpecialTextures[slot] != n) continue;
      n = set->material_kinds[slot];
      break;
    }
  }
  // A special slot that is not set (negative) names no texture.
  if (n < 0) return fallback;
  const std::string* name = material_text(*set, static_cast<std::uint64_t>(n));
  if (!name) return fallback;
  const MaterialProperty* found = resources.material_properties->find_by_name(*name);
  return found ? *found : fallback;
}

bool surface_is_breakable(const GameResources& resources, const LoadedLevel& level, std::uint32_t texture) {
  if (texture == 1025 || texture == 1002) return true;
  const MaterialBlock* set = map_material_set(resources, level);
  if (!set) return false;
  const std::string* name = material_text(*set, texture);
  if (!name) return false;
  const MaterialProperty* found = resources.material_properties->find_by_name(*name);
  return found && found->kruchosc;
}

}  // namespace vb
