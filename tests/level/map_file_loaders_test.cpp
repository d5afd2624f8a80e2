#include "level/map_file_loaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "level/bbox_tree_builders.h"
#include "level_game.h"
#include "support/capture_output.h"
#include "support/map_files_writer.h"

namespace vb {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Two maps: 0 is the sample level, 1 a single room.
struct TwoMapGame {
  test::GameDirectoryBuilder game;
  std::shared_ptr<GameDataLoader> loader;

  TwoMapGame() {
    test::LevelBuilder small;
    small.room({0, 0, 0}, {256, 256, 128});
    test::write_level_game(game, {{test::sample_level(), ""}, {small, ""}});
    loader = test::open_loader(game);
  }
};

TEST(MapFileLoaders, LoadTheMapsFilesAndTrees) {
  TwoMapGame g;
  test::CapturedStdout out;
  const test::LevelBuilder expected = test::sample_level();
  const auto zmap = load_map_ant(*g.loader, 0);
  const auto zvox = load_map_vox(*g.loader, 0);
  const auto zpoz = load_map_poz(*g.loader, 0);
  const auto lam = load_map_lam(*g.loader, 0);
  const auto lem = load_map_lem(*g.loader, 0);
  const auto objects = get_map_object_tree(*g.loader, 0);
  const auto polygons = get_map_polygon_tree(*g.loader, 0);
  ASSERT_TRUE(zmap && zvox && zpoz && lam && lem && objects && polygons);
  EXPECT_EQ(out.take(), "");
  EXPECT_EQ(zmap->polygons, expected.polygons());
  EXPECT_EQ(zvox->objects.size(), expected.objects().size());
  EXPECT_EQ(zpoz->placements.size(), 1u);
  EXPECT_EQ(lam->meshes.size(), expected.polygons().size());
  EXPECT_EQ(lem->records.size(), expected.objects().size());

  // Every object has a size and heads its group, the door too.
  std::vector<std::uint16_t> object_ids = objects->items;
  std::sort(object_ids.begin(), object_ids.end());
  EXPECT_THAT(object_ids, ElementsAre(0, 1, 2, 3, 4, 5));
  // Drawn polygons only: not the liquid surface, not the door's (kind 16); the degenerate one
  // is in. Ids are object << 16 | polygon.
  std::vector<std::uint32_t> polygon_ids = polygons->items;
  std::sort(polygon_ids.begin(), polygon_ids.end());
  std::vector<std::uint32_t> drawn;
  for (std::uint32_t i = 0; i < zvox->objects.size(); ++i) {
    const MapObject& object = zvox->objects[i];
    for (std::uint32_t j = object.first_polygon; j < object.first_polygon + object.polygon_count; ++j) {
      if (object.kind == kMapObjectKindRoom && zmap->polygons[j].texture != test::kTexture1011) {
        drawn.push_back(make_polygon_id(i, j));
      }
    }
  }
  EXPECT_EQ(polygon_ids, drawn);
  EXPECT_EQ(polygon_ids.size(), zmap->polygons.size() - 1 - 6);
}

TEST(MapFileLoaders, TheSameMapAgainIsSharedAndReadsNothing) {
  TwoMapGame g;
  const auto first_vox = load_map_vox(*g.loader, 1);
  const auto first_tree = get_map_polygon_tree(*g.loader, 1);
  const auto first_lem = load_map_lem(*g.loader, 1);
  ASSERT_TRUE(first_vox && first_tree && first_lem);
  EXPECT_EQ(first_vox.use_count(), 2);  // the cache and this caller
  test::forget_game_files(*g.loader);
  test::CapturedStdout out;
  const auto second_vox = load_map_vox(*g.loader, 1);
  const auto second_tree = get_map_polygon_tree(*g.loader, 1);
  const auto second_lem = load_map_lem(*g.loader, 1);
  EXPECT_EQ(second_vox, first_vox);
  EXPECT_EQ(second_tree, first_tree);
  EXPECT_EQ(second_lem, first_lem);
  EXPECT_EQ(first_vox.use_count(), 3);
  EXPECT_EQ(out.take(), "");
}

TEST(MapFileLoaders, AnotherMapReplacesTheCacheButNotWhatCallersHold) {
  TwoMapGame g;
  test::CapturedStdout quiet;
  const auto map0 = load_map_vox(*g.loader, 0);
  const auto map1 = load_map_vox(*g.loader, 1);
  ASSERT_TRUE(map0 && map1);
  EXPECT_NE(map0, map1);
  EXPECT_EQ(map0.use_count(), 1);
  EXPECT_EQ(map0->objects.size(), test::sample_level().objects().size());
  EXPECT_EQ(g.loader->map_vox.map_number, 1u);
}

// Beyond the map list: one line per asking loader, no line from the loaders that depend on
// them, and the three caches that check the list keep their map.
TEST(MapFileLoaders, AMapPastTheListIsNotFound) {
  TwoMapGame g;
  test::CapturedStdout out;
  ASSERT_TRUE(load_map_ant(*g.loader, 0) && load_map_poz(*g.loader, 0));
  EXPECT_FALSE(load_map_vox(*g.loader, 2));
  EXPECT_FALSE(load_map_ant(*g.loader, 2));
  EXPECT_FALSE(load_map_poz(*g.loader, 2));
  EXPECT_FALSE(load_map_lam(*g.loader, 2));
  EXPECT_FALSE(get_map_object_tree(*g.loader, 2));
  EXPECT_FALSE(get_map_polygon_tree(*g.loader, 2));
  EXPECT_THAT(test::logged(*g.loader), ElementsAre("Map with index 2 not found!", "Map with index 2 not found!",
                                                   "Map with index 2 not found!", "Map with index 2 not found!",
                                                   "Map with index 2 not found!", "Map with index 2 not found!"));
  std::string lines;
  for (int i = 0; i < 6; ++i) lines += "Map with index 2 not found!\n";
  EXPECT_EQ(out.take(), lines);
  EXPECT_TRUE(g.loader->map_ant.holds(0));
  EXPECT_TRUE(g.loader->map_vox.holds(0));
  EXPECT_TRUE(g.loader->map_poz.holds(0));
  EXPECT_EQ(g.loader->map_lam.result, nullptr);
  EXPECT_EQ(g.loader->polygon_tree.result, nullptr);
}

TEST(MapFileLoaders, LitMeshAndObjectFileNamesCarryTwoDigits) {
  EXPECT_EQ(map_lam_file_name(7).text(), "ZMAP07.LAM");
  EXPECT_EQ(map_lam_file_name(123).text(), "ZMAP23.LAM");
  EXPECT_EQ(map_lem_file_name(123).text(), "ZMAP23.LEM");
  EXPECT_EQ(map_lem_file_name(0).text(), "ZMAP00.LEM");
  EXPECT_EQ(map_lem_file_name(123).bytes[10], 0);
}

TEST(MapFileLoaders, ObjectRecordsLoadForAnyNumberWhoseFileExists) {
  test::GameDirectoryBuilder game;
  test::write_level_game(game, {{test::sample_level(), ""}});
  ZmapLem three;
  three.records.resize(3);
  const Bytes contents = test::write_zmap_lem(three);
  game.loose("zmap23.lem", std::string(contents.begin(), contents.end()));
  auto loader = test::open_loader(game);
  test::CapturedStdout out;
  const auto lem = load_map_lem(*loader, 123);
  EXPECT_EQ(out.take(), "");
  ASSERT_TRUE(lem);
  EXPECT_EQ(lem->records.size(), 3u);  // no map 123 to pad it to
}

struct MissingFileCase {
  const char* file;
  const char* line;
};

TEST(MapFileLoaders, MissingFilesAreLoggedByKind) {
  for (const MissingFileCase& c : {
           MissingFileCase{"ZVOX00.ANT", "Failed to read ZVOX.ANT map file! Error: not_found"},
           MissingFileCase{"ZMAP00.ANT", "Failed to read ZMAP.ANT map file! Error: not_found"},
           MissingFileCase{"ZPOZ00.ANT", "Failed to read ZPOZ.ANT map file! Error: not_found"},
           MissingFileCase{"ZMAP00.LAM", "Failed to read ZMAP.LAM map file! Error: not_found"},
           MissingFileCase{"ZMAP00.LEM", "Failed to read ZMAP.LEM map file! Error: not_found"},
       }) {
    SCOPED_TRACE(c.file);
    test::GameDirectoryBuilder game;
    test::LevelGameFiles files = test::level_game_files({{test::sample_level(), ""}});
    game.archived("ICE.STD", files.ice_std);
    for (test::HalEntry& entry : files.map_files) {
      if (entry.name != c.file) game.archived(std::move(entry));
    }
    game.write_archive();
    auto loader = test::open_loader(game);
    test::CapturedStdout out;
    const std::string name = c.file;
    const bool loaded = name == "ZVOX00.ANT"   ? load_map_vox(*loader, 0) != nullptr
                        : name == "ZMAP00.ANT" ? load_map_ant(*loader, 0) != nullptr
                        : name == "ZPOZ00.ANT" ? load_map_poz(*loader, 0) != nullptr
                        : name == "ZMAP00.LAM" ? load_map_lam(*loader, 0) != nullptr
                                               : load_map_lem(*loader, 0) != nullptr;
    EXPECT_FALSE(loaded);
    EXPECT_THAT(test::logged(*loader), ElementsAre(c.line));
    EXPECT_EQ(out.take(), std::string(c.line) + "\n");
  }
}

// A ZVOX.ANT that fails leaves the loaders built on it silent: one line in all.
TEST(MapFileLoaders, LoadersOnAFailedGeometryFileAddNoLine) {
  test::GameDirectoryBuilder game;
  test::LevelGameFiles files = test::level_game_files({{test::sample_level(), ""}});
  game.archived("ICE.STD", files.ice_std).archived("ZVOX00.ANT", "VOXB" + std::string(60, '\0'));
  game.write_archive();
  auto loader = test::open_loader(game);
  test::CapturedStdout out;
  test::CapturedStderr err;
  EXPECT_FALSE(get_map_polygon_tree(*loader, 0));
  EXPECT_FALSE(get_map_object_tree(*loader, 0));
  EXPECT_FALSE(load_map_lam(*loader, 0));
  const std::string errors = err.take();
  out.take();
  EXPECT_THAT(test::logged(*loader), ElementsAre("Failed to read ZVOX.ANT map file! Error: other",
                                                 "Failed to read ZVOX.ANT map file! Error: other",
                                                 "Failed to read ZVOX.ANT map file! Error: other"));
  EXPECT_THAT(errors, HasSubstr("Unexpected file signature \"VOXB\"!"));
}

TEST(MapFileLoaders, AListedLooseFileThatDoesNotOpenFallsBackToTheArchive) {
  TwoMapGame g;
  g.loader->filesystem->loose_files[copy_upper_file_name("ZVOX00.ANT")] = g.game / "gone/ZVOX00.ANT";
  test::CapturedStdout out;
  EXPECT_TRUE(load_map_vox(*g.loader, 0));
  EXPECT_EQ(out.take(), "");
}

TEST(MapFileLoaders, OnlyRoomAndPlainObjectsGiveDrawnPolygons) {
  test::LevelBuilder level;
  level.door({0, 0, 0}, {64, 64, 64}, 20);
  level.door({100, 0, 0}, {164, 64, 64}, 'X');
  test::GameDirectoryBuilder game;
  test::write_level_game(game, {{level, ""}});
  auto loader = test::open_loader(game);
  test::CapturedStdout quiet;
  const auto tree = get_map_polygon_tree(*loader, 0);
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->nodes.size(), 1u);
  EXPECT_EQ(tree->nodes[0], (BBoxTreeNode{Box3{}, 1, 0, 0}));
  EXPECT_THAT(tree->items, IsEmpty());
}

TEST(MapFileLoaders, SpecialSurfacesStayOutOfThePolygonTree) {
  test::LevelBuilder level;
  level.begin_object({0, 0, 0}, {64, 64, 64}, 0);
  for (std::uint16_t texture : {1, 1011, 1012, 1019, 1021, 1026, 1002, 1020}) {
    level.add_rectangle({0, 0, 64}, {64, 64, 64}, test::Facing::up, texture);
  }
  test::GameDirectoryBuilder game;
  test::write_level_game(game, {{level, ""}});
  auto loader = test::open_loader(game);
  test::CapturedStdout quiet;
  const auto tree = get_map_polygon_tree(*loader, 0);
  ASSERT_TRUE(tree);
  std::vector<std::uint32_t> ids = tree->items;
  std::sort(ids.begin(), ids.end());
  EXPECT_THAT(ids, ElementsAre(0u, 6u, 7u));
}

// Objects that are left out of the object tree: a negative group word or a flat side.
TEST(MapFileLoaders, ObjectTreeTakesGroupHeadsWithASize) {
  test::LevelBuilder level;
  level.begin_object({0, 0, 0}, {64, 64, 64});
  level.begin_object({0, 0, 0}, {64, 64, 0});
  level.begin_object({0, 0, 0}, {64, 64, 64});
  level.begin_object({0, 0, 0}, {0, 64, 64});
  level.begin_object({0, 0, 0}, {64, 64, 64});
  ZvoxAnt zvox = level.zvox();
  zvox.objects[2].group_count = -1;
  zvox.objects[4].group_count = 3;
  test::GameDirectoryBuilder game;
  test::LevelGameFiles files = test::level_game_files({{level, ""}});
  game.archived("ICE.STD", files.ice_std);
  for (test::HalEntry& entry : files.map_files) {
    if (entry.name == "ZVOX00.ANT") entry.contents = test::write_zvox_ant(zvox);
    game.archived(std::move(entry));
  }
  game.write_archive();
  auto loader = test::open_loader(game);
  test::CapturedStdout quiet;
  const auto tree = get_map_object_tree(*loader, 0);
  ASSERT_TRUE(tree);
  std::vector<std::uint16_t> ids = tree->items;
  std::sort(ids.begin(), ids.end());
  EXPECT_THAT(ids, ElementsAre(0, 4));
}

// A game of one map whose ZVOX.ANT is replaced by `zvox` (and ZMAP.ANT by `zmap` if given).
std::shared_ptr<GameDataLoader> loader_with_files(test::GameDirectoryBuilder& game, const test::LevelBuilder& level,
                                                  const ZvoxAnt& zvox, const ZmapAnt* zmap = nullptr) {
  test::LevelGameFiles files = test::level_game_files({{level, ""}});
  game.archived("ICE.STD", files.ice_std);
  for (test::HalEntry& entry : files.map_files) {
    if (entry.name == "ZVOX00.ANT") entry.contents = test::write_zvox_ant(zvox);
    if (entry.name == "ZMAP00.ANT" && zmap != nullptr) entry.contents = test::write_zmap_ant(*zmap);
    game.archived(std::move(entry));
  }
  game.write_archive();
  return test::open_loader(game);
}

// A polygon range past the polygon list is emptied once the polygons are read, whichever of
// the two files is read first or again, so the trees and the level hold only valid ids.
TEST(MapFileLoaders, PolygonRangesPastThePolygonsAreEmptied) {
  const test::LevelBuilder level = test::sample_level();
  ZvoxAnt zvox = level.zvox();
  zvox.objects[1].first_polygon = static_cast<std::uint32_t>(level.polygons().size()) - 2;  // the step
  test::GameDirectoryBuilder game;
  auto loader = loader_with_files(game, level, zvox);
  test::CapturedStdout out;
  test::CapturedStderr err;
  const auto early = load_map_vox(*loader, 0);
  ASSERT_TRUE(early);
  EXPECT_EQ(early->objects[1].polygon_count, 5);  // nothing to check against yet
  const auto zmap = load_map_ant(*loader, 0);
  const auto checked = load_map_vox(*loader, 0);
  ASSERT_TRUE(zmap && checked);
  EXPECT_NE(checked, early);
  EXPECT_EQ(early->objects[1].polygon_count, 5) << "a holder's copy does not change under it";
  EXPECT_EQ(checked->objects[1].polygon_count, 0);
  const auto tree = get_map_polygon_tree(*loader, 0);
  ASSERT_TRUE(tree);
  for (std::uint32_t id : tree->items) EXPECT_NE(polygon_id_object(id), 1u);

  // Read again after the cache lost it (as when another map's geometry is asked for):
  // checked against the cached polygons.
  loader->map_vox = {};
  const auto again = load_map_vox(*loader, 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->objects[1].polygon_count, 0);
  EXPECT_THAT(err.take(), HasSubstr("Map objects whose polygons lie outside the polygon list: 1 (first: 1)"));
  out.take();
}

TEST(MapFileLoaders, MapsPastTheSixteenBitIdsAreRefused) {
  test::LevelBuilder level;
  level.room({0, 0, 0}, {64, 64, 64});
  {
    ZvoxAnt zvox = level.zvox();
    zvox.objects.resize(kMaxMapObjects + 1, zvox.objects[0]);
    zvox.object_words.resize(zvox.objects.size());
    test::GameDirectoryBuilder game;
    auto loader = loader_with_files(game, level, zvox);
    test::CapturedStdout out;
    test::CapturedStderr err;
    EXPECT_FALSE(get_map_object_tree(*loader, 0));
    EXPECT_THAT(test::logged(*loader), ElementsAre("Failed to read ZVOX.ANT map file! Error: other"));
    EXPECT_EQ(err.take(), "Map with 65537 map objects refused: at most 65536.\n");
  }
  {
    ZmapAnt zmap = level.zmap();
    zmap.polygons.resize(kMaxMapPolygons + 1);
    test::GameDirectoryBuilder game;
    auto loader = loader_with_files(game, level, level.zvox(), &zmap);
    test::CapturedStdout out;
    test::CapturedStderr err;
    EXPECT_FALSE(get_map_polygon_tree(*loader, 0));
    EXPECT_THAT(test::logged(*loader), ElementsAre("Failed to read ZMAP.ANT map file! Error: other"));
    EXPECT_EQ(err.take(), "Map with 65537 polygons refused: at most 65536.\n");
  }
  {
    // Exactly at the limit is fine.
    ZmapAnt zmap = level.zmap();
    zmap.polygons.resize(kMaxMapPolygons);
    test::GameDirectoryBuilder game;
    auto loader = loader_with_files(game, level, level.zvox(), &zmap);
    test::CapturedStdout out;
    EXPECT_TRUE(get_map_polygon_tree(*loader, 0));
  }
}

}  // namespace
}  // namespace vb
