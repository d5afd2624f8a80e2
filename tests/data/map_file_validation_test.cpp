/*
 * Tests validate_map_files, which checks the five loaded map files against each other. It repairs
 * entries that point outside their lists, prints one summary line per kind of problem to stderr
 * and returns the number of entries changed. MapSet builds a consistent set; each test breaks one
 * part of it and checks both the repair and the exact printed text. A file passed as a null
 * pointer skips the checks that would need it.
 */
#include "data/map_file_validation.h"

#include <gtest/gtest.h>

#include "game_files/map_files_writer.h"
#include "support/capture_output.h"

namespace vb {
namespace {

struct MapSet {
  ZvoxAnt zvox;
  ZmapAnt zmap;
  ZpozAnt zpoz;
  ZmapLam lam;
  ZmapLem lem;

  // Every table is sized to fit the others: four polygons and four lit meshes, object 0 with
  // polygons 0..1 and lights 0..2, object 1 with polygons 2..3 and no lights, and one LEM record
  // per object.
  MapSet() {
    zmap.polygons.assign(4, test::make_map_polygon(1));
    zvox.objects = {test::make_map_object({}, 0, 2), test::make_map_object({}, 2, 2, 'D')};
    zvox.lights.resize(3);
    zvox.objects[0].first_light = 0;
    zvox.objects[0].light_end = 3;
    zvox.objects[1].first_light = -1;  // no lights
    zvox.objects[1].light_end = -1;
    zpoz.patrol_lists.resize(1);
    // Exactly 16 points, the largest count that is left alone.
    zpoz.patrol_lists[0].point_count = 16;
    // Each mesh has 3 vertices and one triangle fan over corners 0, 1 and 2.
    for (int i = 0; i < 4; ++i) test::add_lit_mesh(lam, 3, {{.corners = 3, .vertices = {0, 1, 2}}});
    lam.surface_points.resize(1);
    // Polygon 3 is the last valid index, so this point stays.
    lam.surface_points[0].polygon = 3;
    lem.records.resize(2);
  }

  // Captures stderr for the run so a test can compare the printed report; the return value is the
  // number of repairs.
  std::size_t validate(std::string* printed = nullptr) {
    test::CapturedStderr err;
    const std::size_t changed = validate_map_files({&zvox, &zmap, &zpoz, &lam, &lem});
    const std::string text = err.take();
    if (printed != nullptr) *printed = text;
    return changed;
  }
};

TEST(MapFileValidation, ConsistentMapIsLeftAlone) {
  MapSet map;
  // A copy to compare against afterwards, since a consistent set must come through unchanged.
  const MapSet before = map;
  std::string printed;
  EXPECT_EQ(map.validate(&printed), 0u);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(map.lam.mesh_words, before.lam.mesh_words);
  EXPECT_EQ(map.zvox.objects[1].light_end, -1);
  EXPECT_EQ(map.zvox.objects[0].polygon_count, 2);
}

// Object 2 spans polygons 3..4, past the four-polygon list. Object 3 starts at 0xFFFFFFFF, where
// start plus count would wrap in 32 bits. Both get count 0, while the empty range at 9 passes.
// Light ranges 2..4 and -2..1 fall outside the three lights and are emptied by setting light_end
// to first_light. LEM is grown to five records so that no record repair adds to the count of 4.
TEST(MapFileValidation, ObjectRangesOutsideTheListsBecomeEmpty) {
  MapSet map;
  map.zvox.objects.push_back(test::make_map_object({}, 3, 2));           // reaches past polygon 3
  map.zvox.objects.push_back(test::make_map_object({}, 0xFFFFFFFF, 2));  // would wrap in 32 bits
  map.zvox.objects.push_back(test::make_map_object({}, 9, 0));           // empty: fine
  map.zvox.objects[2].first_light = 2;
  map.zvox.objects[2].light_end = 4;
  map.zvox.objects[3].first_light = -2;
  map.zvox.objects[3].light_end = 1;
  map.lem.records.resize(5);
  std::string printed;
  EXPECT_EQ(map.validate(&printed), 4u);
  EXPECT_EQ(map.zvox.objects[2].polygon_count, 0);
  EXPECT_EQ(map.zvox.objects[3].polygon_count, 0);
  EXPECT_EQ(map.zvox.objects[2].light_end, 2);
  EXPECT_EQ(map.zvox.objects[3].light_end, -2);
  EXPECT_EQ(printed,
            "Map objects whose polygons lie outside the polygon list: 2 (first: 2); their polygon ranges are emptied.\n"
            "Map objects whose lights lie outside the light list: 2 (first: 2); their light ranges are emptied.\n");
}

// List 1 has 0 points and list 0 has exactly 16, so only list 2 is cut and the count is 1.
TEST(MapFileValidation, PatrolListsAreCutTo16Points) {
  MapSet map;
  map.zpoz.patrol_lists.resize(3);
  map.zpoz.patrol_lists[2].point_count = 0xFFFFFFFF;
  std::string printed;
  EXPECT_EQ(map.validate(&printed), 1u);
  EXPECT_EQ(map.zpoz.patrol_lists[0].point_count, 16u);
  EXPECT_EQ(map.zpoz.patrol_lists[2].point_count, 16u);
  EXPECT_EQ(printed, "Patrol point lists of more than 16 points: 1 (first: 2); cut to 16 points.\n");
}

// Mesh 1 starts 10 words before the end, and mesh 2's vertex count times 6 wraps in 32 bits
// (0x40000000 × 6), so both reach past the words. Mesh 3 and the added mesh 4 carry bad fans. The
// extra polygon keeps one polygon per mesh, so no table entries are added. The cleared LEM gets
// two zero records, one per object.
TEST(MapFileValidation, LitMeshesAndFansStayInsideTheirWords) {
  MapSet map;
  map.lam.meshes[1].start_word = static_cast<std::uint32_t>(map.lam.mesh_words.size()) - 10;  // past the end
  map.lam.meshes[2].vertex_count = 0x40000000;  // 6v wraps in 32 bits
  // Mesh 3: a fan corner beyond its 3 vertices, a negative one, and a corner count of 7.
  const std::uint32_t fans = map.lam.meshes[3].start_word + 6 * 3 + 2;
  map.lam.mesh_words[fans + 2 + 1] = 3;
  test::add_lit_mesh(map.lam, 2, {{.corners = 7, .vertices = {0, 1, 0, 1, 0, 1}},
                                  {.corners = 3, .vertices = {0, -1, 1}},
                                  {.corners = 2, .vertices = {}},
                                  {.corners = 4, .vertices = {0, 1, 1, 0}}});
  map.zmap.polygons.push_back(test::make_map_polygon(2));
  map.lem.records.clear();
  std::string printed;
  const auto words = map.lam.mesh_words;
  EXPECT_EQ(map.validate(&printed), 2u + 2u + 2u);
  for (std::size_t i = 0; i < map.lam.meshes.size(); ++i) {
    EXPECT_EQ(map.lam.meshes[i].vertex_count, i == 0 ? 3u : 0u) << i;
  }
  EXPECT_EQ(map.lam.mesh_words, words);  // meshes may share words: none is rewritten
  EXPECT_EQ(map.lem.records.size(), 2u);
  EXPECT_EQ(printed,
            "Lit meshes that reach past the mesh words: 2 (first: 1); they are dropped.\n"
            "Lit meshes with fans of bad corners: 2 (first: 3); they are dropped.\n"
            "ZMAP.LEM records missing for map objects: 2 (first: 0); all-zero records are added.\n");
}

// Six polygons against four lit meshes add two meshes with vertex_count 0. Surface point 1 names
// polygon 6, one past the end, and is dropped, so point 2, whose polygon 5 is valid, moves down to
// index 1. That makes 3 changes.
TEST(MapFileValidation, TablesIndexedByPolygonCoverEveryPolygon) {
  MapSet map;
  map.zmap.polygons.resize(6);
  map.lam.surface_points.resize(3);
  map.lam.surface_points[1].polygon = 6;
  map.lam.surface_points[2].polygon = 5;
  std::string printed;
  EXPECT_EQ(map.validate(&printed), 3u);
  ASSERT_EQ(map.lam.meshes.size(), 6u);
  EXPECT_EQ(map.lam.meshes[5].vertex_count, 0u);
  ASSERT_EQ(map.lam.surface_points.size(), 2u);
  EXPECT_EQ(map.lam.surface_points[1].polygon, 5u);
  EXPECT_EQ(printed,
            "Lit mesh table shorter than the polygon list, entries missing: 2 (first: 4); they are added without a mesh.\n"
            "Surface points on polygons outside the polygon list: 1 (first: 1); they are dropped.\n");
}

// With only ZVOX given, the 100-polygon range cannot be checked and stays, the 17-point list is
// not looked at, and nothing is printed.
TEST(MapFileValidation, AbsentFilesSkipTheirChecks) {
  MapSet map;
  map.zvox.objects[0].polygon_count = 100;
  map.zpoz.patrol_lists[0].point_count = 17;
  test::CapturedStderr err;
  EXPECT_EQ(validate_map_files({.zvox = &map.zvox}), 0u);
  EXPECT_EQ(map.zvox.objects[0].polygon_count, 100);
  EXPECT_EQ(validate_map_files({}), 0u);
  EXPECT_EQ(err.take(), "");
}

}  // namespace
}  // namespace vb
