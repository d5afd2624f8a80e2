/*
 * Tests preparing a map for drawing. A software game fixture is filled with a texture set block
 * and a map, and the game params, map list and material table are loaded from it.
 * prepare_map_drawing then either returns the drawing data or refuses with one log line. On the
 * way, object polygon ranges and follower counts are cut to the lists, with each kind of repair
 * logged once. The light grid ends with one record per object, and the precipitation trees are
 * built. cut_map_object_ranges is also tested on its own.
 */
#include "scene/map_drawing_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "support/capture_output.h"
#include "support/software_fixture.h"

namespace vb {
namespace {

using test::LevelBuilder;
using test::MapFileSet;

// Texture set block number, written both into TXTAB.STD and into the map's texture-set line.
constexpr std::uint32_t kBlock = 7;

// Two rooms: object 0 with two walls, object 1 with one.
MapFileSet two_rooms() {
  // Group counts are zeroed so each object heads a room with no followers.
  LevelBuilder level;
  level.begin_object({0, 0, 0}, {256, 256, 256});
  level.add_rectangle({8, 0, 0}, {8, 64, 64}, test::Facing::minus_x, 1);
  level.add_rectangle({16, 0, 0}, {16, 64, 64}, test::Facing::minus_x, 2);
  level.begin_object({256, 0, 0}, {512, 256, 256});
  level.add_rectangle({264, 0, 0}, {264, 64, 64}, test::Facing::minus_x, 3);
  MapFileSet map = test::map_file_set(level);
  map.zvox.objects[0].group_count = 0;
  map.zvox.objects[1].group_count = 0;
  return map;
}

// data stays empty until prepare runs, and also when the map is refused.
struct PreparedMap {
  test::SoftwareGame game;
  std::optional<MapDrawingData> data;

  // Map 1 (with the texture set's block unless its lines name another), then prepares `map_number`.
  void prepare(const MapFileSet& map, std::uint32_t map_number = 1) {
    // The block sets set_lustro_data to 3, which later shows up as the mirror texture number.
    game.add_file("TXTAB.STD", test::material_block_text(kBlock, {"PAGE.BMP"}, {{"set_lustro_data", 3}}));
    game.ice_std += "etap 0\n";
    MapFileSet with_block = map;
    // The block line goes first so the map names an existing texture set unless the test's lines
    // say otherwise.
    with_block.ice_lines = "tekstury = " + std::to_string(kBlock) + "\n" + map.ice_lines;
    game.add_map(1, with_block);
    // The loads below run after finish and read the files through the fixture's loader.
    game.finish();
    const std::shared_ptr<const GameParams> params = load_game_params(*game.loader);
    const std::shared_ptr<const MapList> maps = load_map_list(*game.loader);
    const std::shared_ptr<const MaterialTable> materials = load_material_table(*game.loader);
    data = prepare_map_drawing({*game.loader, *game.log, *params, *maps, *materials}, map_number);
  }
};

TEST(MapDrawingData, MapsThatCannotBeDrawnAreRefusedWithOneLineEach) {
  struct Case {
    const char* what;
    std::uint32_t map_number;
    const char* texture_set_line;
    const char* line;
  };
  const Case cases[] = {
      {"map 0", 0, "", "Can't load map 0!"},
      {"past the list", 20, "", "Map with index 20 not found!"},
      {"missing texture set", 1, "tekstury = 99\n", "Map with index 1 names a texture set that does not exist!"},
  };
  // Each case builds a fresh fixture, so log lines from one case do not count in the next.
  for (const Case& c : cases) {
    PreparedMap prepared;
    MapFileSet map = two_rooms();
    map.ice_lines = c.texture_set_line;  // read after the block line, so it wins
    prepared.prepare(map, c.map_number);
    EXPECT_FALSE(prepared.data.has_value()) << c.what;
    EXPECT_EQ(prepared.game.count(c.line), 1u) << c.what;
    // Any other log line must not mention a map, so the refusal is the only map message.
    for (const std::string& line : prepared.game.lines()) {
      EXPECT_TRUE(line == c.line || line.find("Map") == std::string::npos) << c.what << ": " << line;
    }
  }
}

// With two objects, object 0 can keep at most 1 follower and object 1 none. The negative polygon
// count becomes 0, while object 0 keeps its 2 walls.
TEST(MapDrawingData, DamagedObjectsAreCutOnceAndEachKindOfRepairLoggedOnce) {
  MapFileSet map = two_rooms();
  map.zvox.objects[0].group_count = 5;     // reaches past the second object
  map.zvox.objects[1].group_count = 3;     // and so does this one
  map.zvox.objects[1].polygon_count = -2;  // a negative count
  PreparedMap prepared;
  prepared.prepare(map);
  ASSERT_TRUE(prepared.data.has_value());
  const MapDrawingData& data = *prepared.data;
  ASSERT_EQ(data.map_objects.size(), 2u);
  EXPECT_EQ(data.map_objects[0].group_count, 1);
  EXPECT_EQ(data.map_objects[1].group_count, 0);
  EXPECT_EQ(data.map_objects[1].polygon_count, 0);
  EXPECT_EQ(data.map_objects[0].polygon_count, 2);
  EXPECT_EQ(prepared.game.count("Map 1: 2 cluster follower counts cut to the map object list."), 1u);
  EXPECT_EQ(prepared.game.count("Map 1: 1 polygon ranges cut to the polygon list."), 1u);
  // The room cluster tree is built from the cut objects: both rooms head a cluster of their own.
  ASSERT_NE(data.room_cluster_bsp, nullptr);
}

// Object 1 covers polygons 2 to 5, but only three exist. The file check at load empties the range
// and writes to stderr, so the later range cut finds nothing to report.
TEST(MapDrawingData, ARangePastThePolygonsIsEmptiedByTheFileCheckAndNotReportedTwice) {
  MapFileSet map = two_rooms();
  map.zvox.objects[1].first_polygon = 2;
  map.zvox.objects[1].polygon_count = 4;  // reaches past the three polygons
  PreparedMap prepared;
  test::CapturedStderr errors;
  prepared.prepare(map);
  const std::string written = errors.take();
  ASSERT_TRUE(prepared.data.has_value());
  EXPECT_EQ(prepared.data->map_objects[1].polygon_count, 0);
  EXPECT_NE(written.find("Map objects whose polygons lie outside the polygon list: 1"), std::string::npos) << written;
  for (const std::string& line : prepared.game.lines()) {
    EXPECT_EQ(line.find("polygon ranges cut"), std::string::npos) << line;
  }
}

// The grid record list is resized to one. Whether or not the grid file is written, the result
// holds one record per object. Only a written first record carries the fill colour, and the second
// record is always all zero.
TEST(MapDrawingData, EveryObjectHasALightGridRecord) {
  for (const bool write_grid : {false, true}) {
    MapFileSet map = two_rooms();
    test::fill_light_grid(map, 0x00FF8000u);
    map.write_light_grid = write_grid;
    map.lem.records.resize(1);  // short when written
    PreparedMap prepared;
    test::CapturedStderr errors;
    prepared.prepare(map);
    errors.take();
    ASSERT_TRUE(prepared.data.has_value()) << write_grid;
    const ZmapLem& grid = *prepared.data->light_grid;
    ASSERT_EQ(grid.records.size(), 2u) << write_grid;
    EXPECT_EQ(grid.records[0] == RecordBytes<256>{}, !write_grid);
    EXPECT_EQ(grid.records[1], RecordBytes<256>{});
  }
}

// The added surface point feeds rain_snow_tree for precipitation kinds 1 and 2; water_circle_tree
// is checked empty only for kinds 0 and 1.
TEST(MapDrawingData, TheRecordAndTextureSetAreKeptAndPrecipitationTreesBuiltForTheirKinds) {
  for (const std::uint32_t precipitation : {0u, 1u, 2u}) {
    MapFileSet map = two_rooms();
    SurfacePoint point;
    point.start = {8, 8, 64};
    point.length = 60;
    map.lam.surface_points.push_back(point);
    map.ice_lines = "opad = " + std::to_string(precipitation) + "\n";
    PreparedMap prepared;
    prepared.prepare(map);
    ASSERT_TRUE(prepared.data.has_value()) << precipitation;
    const MapDrawingData& data = *prepared.data;
    EXPECT_EQ(data.map_number, 1u);
    EXPECT_EQ(data.record.precipitation, precipitation);
    EXPECT_EQ(data.texture_numbers.mirror, 3u);
    EXPECT_EQ(data.texture_set.texture_sets.size(), 1u);
    EXPECT_EQ(data.rain_snow_tree.items.empty(), precipitation == 0) << precipitation;
    if (precipitation != 2) {
      EXPECT_TRUE(data.water_circle_tree.nodes.empty()) << precipitation;
    }
  }
}

// Object 0 covers polygons 2 to 6 of 4 and is cut to count 2, and its 7 followers to the 3 objects
// after it. Object 1 starts at 9, is moved to 4 with count 0 and is counted. Object 2 is moved but
// not counted because it is empty, giving 2 range cuts. Object 1's −1 follower count is left
// alone, so there is one cluster cut.
TEST(MapDrawingData, ObjectRangesAreCutToTheLists) {
  std::vector<MapObject> objects(4);
  objects[0].first_polygon = 2;
  objects[0].polygon_count = 5;  // reaches past 4 polygons
  objects[0].group_count = 7;    // more followers than exist
  objects[1].first_polygon = 9;  // starts past the list
  objects[1].polygon_count = 1;
  objects[1].group_count = -1;
  objects[2].first_polygon = 9;  // empty, past the list: moved, not counted
  objects[2].polygon_count = 0;
  objects[3].first_polygon = 1;
  objects[3].polygon_count = 3;
  MapObjectRepairs repairs;
  const std::vector<MapObject> result = cut_map_object_ranges(objects, 4, repairs);
  EXPECT_EQ(repairs.polygon_ranges_cut, 2u);
  EXPECT_EQ(repairs.clusters_cut, 1u);
  EXPECT_EQ(result[0].first_polygon, 2u);
  EXPECT_EQ(result[0].polygon_count, 2);
  EXPECT_EQ(result[0].group_count, 3);
  EXPECT_EQ(result[1].first_polygon, 4u);
  EXPECT_EQ(result[1].polygon_count, 0);
  EXPECT_EQ(result[2].first_polygon, 4u);
  EXPECT_EQ(result[3].first_polygon, 1u);
  EXPECT_EQ(result[3].polygon_count, 3);
}

}  // namespace
}  // namespace vb
