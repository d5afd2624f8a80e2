#include "world/surface_lookup.h"

#include <gtest/gtest.h>

#include "support/world/armed_world.h"

namespace vb {
namespace {

// Polygons of the given textures in one object, in a map whose material set is block 3:
// textures 0..7 name "stone", "glass", "", "Stone" and "mud", then nothing; special slot 0
// (texture 1002) and slot 1 (1003) name texture 5, "glass"; slot 8 (1025) is not set.
struct Surfaces {
  explicit Surfaces(std::vector<std::uint16_t> textures) : a([&] {
    test::LevelBuilder level = test::open_room();
    level.begin_object({0, 0, 0}, {10, 10, 10});
    for (const std::uint16_t texture : textures) {
      level.add_rectangle({0, 0, 5}, {10, 10, 5}, test::Facing::up, texture);
    }
    return level;
  }()) {
    auto maps = std::make_shared<MapList>(*a.resources.map_list);
    maps->maps[0].material_block = 3;
    a.resources.map_list = maps;
    MaterialBlock& set = a.materials->blocks[3];
    set.texture_sets.resize(2);
    set.texture_sets[0].material_texts = {"stone", "glass", "", "Stone"};
    set.texture_sets[1].material_texts = {"mud", "glass", "", ""};
    set.material_kinds[0] = 5;
    set.material_kinds[1] = 5;
    a.surfaces->materials.resize(4);
    a.surfaces->materials[1].name = "stone";
    a.surfaces->materials[1].kolizja_mur = {0, 1};
    a.surfaces->materials[2].name = "glass";
    a.surfaces->materials[2].kruchosc = true;
    a.surfaces->materials[2].kolizja_mur = {0, 2};
    a.surfaces->materials[3].name = "mud";
    a.surfaces->materials[3].kolizja_mur = {0, 3};
  }
  // The impact sound identifies the record found; the first record has none.
  std::int32_t found(std::uint32_t polygon) const {
    return lookup_surface(a.resources, a.level, 6 + polygon).kolizja_mur[1];
  }
  test::ArmedWorld a;
};

TEST(SurfaceLookup, TheMaterialOfAPolygonsTexture) {
  Surfaces s({0, 1, 3, 4, 8, 1003, 1025, 2, 1013});
  EXPECT_EQ(s.found(0), 1);
  EXPECT_EQ(s.found(1), 2);
  EXPECT_EQ(s.found(2), -1) << "names compare with their case";
  EXPECT_EQ(s.found(3), 3);
  EXPECT_EQ(s.found(4), -1) << "beyond the set's textures";
  EXPECT_EQ(s.found(5), 2) << "1003 through its special slot: texture 5";
  EXPECT_EQ(s.found(6), -1) << "a special slot not set";
  EXPECT_EQ(s.found(7), -1) << "an empty name";
  EXPECT_EQ(s.found(8), -1) << "a special slot's default";
  EXPECT_EQ(s.found(99), -1) << "beyond the polygons";
}

TEST(SurfaceLookup, SpecialNumbersWithinTheSetAreTexturesLikeAnyOther) {
  Surfaces s({1002});
  s.a.materials->blocks[3].texture_sets.resize(251);
  s.a.materials->blocks[3].texture_sets[250].material_texts[2] = "mud";
  EXPECT_EQ(s.found(0), 3);
}

TEST(SurfaceLookup, Breakable) {
  Surfaces s({});
  EXPECT_TRUE(surface_is_breakable(s.a.resources, s.a.level, 1));
  EXPECT_FALSE(surface_is_breakable(s.a.resources, s.a.level, 0));
  EXPECT_TRUE(surface_is_breakable(s.a.resources, s.a.level, 5));
  EXPECT_FALSE(surface_is_breakable(s.a.resources, s.a.level, 4));
  EXPECT_TRUE(surface_is_breakable(s.a.resources, s.a.level, 1002));
  EXPECT_TRUE(surface_is_breakable(s.a.resources, s.a.level, 1025));
  EXPECT_FALSE(surface_is_breakable(s.a.resources, s.a.level, 1003)) << "not remapped here";
  auto maps = std::make_shared<MapList>(*s.a.resources.map_list);
  maps->maps[0].material_block = 9;  // no such set
  s.a.resources.map_list = maps;
  EXPECT_FALSE(surface_is_breakable(s.a.resources, s.a.level, 1));
  EXPECT_TRUE(surface_is_breakable(s.a.resources, s.a.level, 1002));
}

TEST(SurfaceLookup, WithoutMaterialsEverySurfaceIsPlain) {
  Surfaces s({0});
  s.a.surfaces->materials.clear();
  EXPECT_EQ(s.found(0), -1);
}

}  // namespace
}  // namespace vb
