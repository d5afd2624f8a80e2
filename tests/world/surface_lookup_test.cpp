/*
 * Checks lookup_surface, which finds a polygon's material through the level's map entry, that
 * map's material block and the texture's name. Also checks surface_is_breakable, which answers
 * from a texture number alone. surface_resources builds one block with two texture sets and a
 * material list whose boh_krok_tarcie values 1 to 6 tell apart which material came back, even the
 * two named stone. When no material fits, the first one, dflt, is returned.
 */
#include "world/surface_lookup.h"

#include <memory>

#include <gtest/gtest.h>

namespace vb {
namespace {

// A level of one map object whose polygons carry the given texture numbers.
LoadedLevel level_with_textures(std::uint32_t map, std::initializer_list<std::uint16_t> textures) {
  // Polygon n carries the n-th texture of the list; level_index picks the map entry.
  LoadedLevel level;
  level.level_index = map;
  auto polygons = std::make_shared<ZmapAnt>();
  for (const std::uint16_t texture : textures) {
    MapPolygon polygon;
    polygon.texture = texture;
    polygons->polygons.push_back(polygon);
  }
  level.polygons = std::move(polygons);
  return level;
}

// boh_krok_tarcie is the tag the tests compare. Only glass is made brittle, and only textures
// resolving to glass come out breakable below.
MaterialProperty material(const char* name, std::uint32_t grip, bool brittle = false) {
  MaterialProperty m;
  m.name = name;
  m.boh_krok_tarcie = grip;
  m.kruchosc = brittle;
  return m;
}

// Map 0 uses block 7: set 0 names "dflt", "stone", "Stone", "ice"; set 1 "glass", "ice" and
// "nothing"; kind 0 (texture 1002) is texture 4 (glass), kind 2 (1011) texture 5, kind 8
// (1025) is unset. Map 1 names block 8, which does not exist.
GameResources surface_resources() {
  auto maps = std::make_shared<MapList>();
  maps->maps.resize(2);
  maps->maps[0].material_block = 7;
  maps->maps[1].material_block = 8;
  auto table = std::make_shared<MaterialTable>();
  MaterialBlock block;
  block.texture_sets.resize(2);
  block.texture_sets[0].material_texts = {"dflt", "stone", "Stone", "ice"};
  block.texture_sets[1].material_texts = {"glass", "ice", "nothing", ""};
  block.material_kinds[0] = 4;
  block.material_kinds[2] = 5;
  table->blocks.emplace(7, block);
  auto materials = std::make_shared<MaterialProperties>();
  // A second stone comes last, so a lookup by name must return the first one, grip 2.
  materials->materials = {material("dflt", 1), material("stone", 2), material("Stone", 3), material("glass", 4, true),
                          material("ice", 5), material("stone", 6)};
  GameResources resources;
  resources.map_list = std::move(maps);
  resources.material_table = std::move(table);
  resources.material_properties = std::move(materials);
  return resources;
}

TEST(SurfaceLookup, PolygonsFindTheirMaterialThroughTheMapsBlock) {
  const GameResources resources = surface_resources();
  // Read four to a set: texture 1 is set 0 entry 1, "stone"; 2 is "Stone"; 4 is set 1 entry 0,
  // "glass"; 6 is set 1 entry 2, "nothing". Texture 8 would need a third set.
  const LoadedLevel level = level_with_textures(0, {1, 2, 6, 4, 1002, 1011, 1025, 8, 1003});
  struct Case {
    const char* name;
    std::uint32_t polygon;
    std::uint32_t grip;
  };
  const Case cases[] = {
      {"the first material of a name", 0, 2},
      {"names compare with their case", 1, 3},
      {"a name no material has gives the first", 2, 1},
      {"second set", 3, 4},
      {"a special texture through its kind", 4, 4},
      {"the liquid surface kind", 5, 5},
      {"an unset kind (-1) gives the first, not texture 3", 6, 1},
      {"a texture beyond the sets", 7, 1},
      {"a special number without a kind", 8, 1},
      {"a polygon beyond the list", 9, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup_surface(resources, level, c.polygon).boh_krok_tarcie, c.grip) << c.name;
  }
}

TEST(SurfaceLookup, ASpecialNumberInsideTheSetsIsAnOrdinaryTexture) {
  GameResources resources = surface_resources();
  auto table = std::make_shared<MaterialTable>(*resources.material_table);
  // With 260 sets, 1002 falls inside them and is read as set 250, entry 2. That names ice (grip 5)
  // instead of going through kind 0 to glass.
  table->blocks.at(7).texture_sets.resize(260);  // 1002 / 4 = 250: an entry of its own
  table->blocks.at(7).texture_sets[250].material_texts = {"", "", "ice", ""};
  resources.material_table = table;
  EXPECT_EQ(lookup_surface(resources, level_with_textures(0, {1002}), 0).boh_krok_tarcie, 5u);
}

TEST(SurfaceLookup, WithoutBlockOrMaterialsTheFirstOrNone) {
  const GameResources resources = surface_resources();
  EXPECT_EQ(lookup_surface(resources, level_with_textures(1, {1}), 0).boh_krok_tarcie, 1u);  // no such block
  EXPECT_EQ(lookup_surface(resources, level_with_textures(5, {1}), 0).boh_krok_tarcie, 1u);  // no such map
  GameResources empty = resources;
  empty.material_properties = std::make_shared<MaterialProperties>();
  // With an empty material list there is no first entry to fall back on, and a default
  // MaterialProperty comes back.
  const MaterialProperty& none = lookup_surface(empty, level_with_textures(0, {1}), 0);
  EXPECT_EQ(none, MaterialProperty{});
}

TEST(SurfaceLookup, BreakableSurfaces) {
  const GameResources resources = surface_resources();
  const LoadedLevel level = level_with_textures(0, {});
  const LoadedLevel unknown_map = level_with_textures(1, {});
  struct Case {
    const LoadedLevel* level;
    std::uint32_t texture;
    bool breakable;
  };
  // Textures 4 and 1002 resolve to glass. 1025, whose kind is unset, is breakable on both maps,
  // while 4 is not breakable on the map without a block.
  const Case cases[] = {
      {&level, 4, true},    {&level, 1, false},        {&level, 5, false},   {&level, 8, false},
      {&level, 1002, true}, {&level, 1025, true},      {&level, 1011, false},  // not remapped here
      {&unknown_map, 4, false}, {&unknown_map, 1025, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(surface_is_breakable(resources, *c.level, c.texture), c.breakable) << c.texture;
  }
}

}  // namespace
}  // namespace vb
