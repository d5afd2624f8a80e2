/*
 * Resolves a level polygon's surface properties in a chain: from the level to its map record, then
 * to the map's material block, then to a material text chosen by the polygon's texture, and
 * finally to a property found by name. Every missing table or out-of-range index ends at a
 * fallback. With no property list that fallback is an empty default; otherwise it is the first
 * property. Breakability uses the same chain, after a direct check for two special numbers.
 */
#include "world/surface_lookup.h"

#include <array>
#include <utility>

namespace vb {
namespace {

// Special texture numbers and the material kind each stands for.
constexpr std::array<std::pair<std::uint32_t, std::size_t>, kMaterialKindCount> kSpecialTextures{{
    {1002, 0}, {1003, 1}, {1011, 2}, {1012, 3}, {1013, 4}, {1014, 5}, {1019, 6},
    {1021, 7}, {1025, 8}, {1026, 9}, {1031, 10}, {1036, 11}, {1038, 12},
}};

const MaterialBlock* map_material_block(const GameResources& resources, const LoadedLevel& level) {
  if (!resources.map_list || !resources.material_table) return nullptr;
  const MapRecord* map = find_map(*resources.map_list, level.level_index);
  if (!map) return nullptr;
  return resources.material_table->find_block(static_cast<std::uint32_t>(map->material_block));
}

// The material text of texture `texture` in the block, or null when the block has none.
const std::string* material_text(const MaterialBlock& block, std::int64_t texture) {
  if (texture < 0) return nullptr;
  // Each texture set holds four texts: texture / 4 picks the set and the low two bits pick the
  // text. Example: texture 9 gives text 1 of set 2.
  const auto entry = static_cast<std::uint64_t>(texture) / 4;
  if (entry >= block.texture_sets.size()) return nullptr;
  return &block.texture_sets[entry].material_texts[static_cast<std::size_t>(texture & 3)];
}

}  // namespace

const MaterialProperty& lookup_surface(const GameResources& resources, const LoadedLevel& level,
                                       std::uint32_t polygon) {
  // A static default, so the reference returned when there is no property list stays valid.
  static const MaterialProperty kNoProperties;
  if (!resources.material_properties || resources.material_properties->materials.empty()) return kNoProperties;
  const MaterialProperties& materials = *resources.material_properties;
  const MaterialProperty& fallback = materials.materials.front();
  if (!level.polygons || polygon >= level.polygons->polygons.size()) return fallback;
  const MaterialBlock* block = map_material_block(resources, level);
  if (!block) return fallback;

  std::int64_t texture = level.polygons->polygons[polygon].texture;
  // Negative textures also pass this test through the unsigned cast. A number past the block's
  // textures is looked up among the special numbers and replaced by the kind that the block
  // assigns it.
  if (static_cast<std::uint64_t>(texture) >= 4 * static_cast<std::uint64_t>(block->texture_sets.size())) {
    for (const auto& [number, kind] : kSpecialTextures) {
      if (number == texture) texture = block->material_kinds[kind];
    }
  }
  // A kind the block leaves unset (-1) names no texture: it must not fall to entry 0.
  const std::string* name = material_text(*block, texture);
  if (!name) return fallback;
  const MaterialProperty* found = materials.find_by_name(*name);
  return found ? *found : fallback;
}

bool surface_is_breakable(const GameResources& resources, const LoadedLevel& level, std::uint32_t texture) {
  // These two special numbers are breakable without any lookup.
  if (texture == 1025 || texture == 1002) return true;
  const MaterialBlock* block = map_material_block(resources, level);
  if (!block || !resources.material_properties) return false;
  const std::string* name = material_text(*block, texture);
  if (!name) return false;
  const MaterialProperty* found = resources.material_properties->find_by_name(*name);
  // Breakable only when the named property has kruchosc set.
  return found && found->kruchosc;
}

}  // namespace vb
