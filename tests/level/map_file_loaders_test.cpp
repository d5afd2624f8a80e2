#include "level/map_file_loaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "common/little_endian.h"
#include "game_files/map_files_writer.h"
#include "level/bbox_tree_builders.h"
#include "level/level_loading.h"
#include "world_state/actor_capacity.h"
#include "level_game.h"
#include "support/capture_output.h"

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
    auto loader = test::open_game_without(game, c.file);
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

// Huge sparse loose copies are passed over for the archive's without a line: 0xFFFFFFFF patrol
// lists on some 1.4 TB, which a reader would find room for, and 0xFFFFFFFF polygons on 2 GiB.
TEST(MapFileLoaders, HugeLooseMapFilesGiveWayToTheArchive) {
  TwoMapGame g;
  Bytes zpoz = test::write_zpoz_ant({}, false);
  store_u32le(zpoz.data() + 8, 0xFFFFFFFF);
  Bytes zmap = test::write_zmap_ant({});
  store_u32le(zmap.data() + 4, 0xFFFFFFFF);
  const std::tuple<const char*, const Bytes&, std::uint64_t> loose[] = {
      {"ZPOZ00.ANT", zpoz, 32 + 328 * std::uint64_t{0xFFFFFFFF}}, {"ZMAP00.ANT", zmap, std::uint64_t{2} << 30}};
  for (const auto& [name, start, size] : loose) {
    const std::string path = g.game.root().write(g.game / name, start);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0) << name;
    g.loader->filesystem->loose_files[copy_upper_file_name(name)] = path;
  }
  test::CapturedStdout out;
  const auto placements = load_map_poz(*g.loader, 0);
  const auto polygons = load_map_ant(*g.loader, 0);
  ASSERT_TRUE(placements && polygons);
  EXPECT_EQ(placements->placements.size(), 1u);
  EXPECT_EQ(polygons->polygons, test::sample_level().polygons());
  EXPECT_THAT(test::logged(*g.loader), IsEmpty());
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

// Ranges over ten polygons as a crafted map may give them: each polygon goes once, to the first
// object whose range holds it, in object order, then polygon order; a range is cut at the end of
// the list and a negative count claims nothing.
TEST(ClaimedPolygonIds, EachPolygonGoesOnceToTheFirstObjectThatClaimsIt) {
  struct Range {
    std::uint32_t first;
    std::int32_t count;
    std::uint8_t kind = kMapObjectKindRoom;
  };
  struct Case {
    const char* what;
    std::vector<Range> ranges;
    bool drawn_only;
    std::vector<std::uint32_t> ids;  // as object * 100 + polygon
  };
  const std::uint8_t door = test::kDoorKind;
  const Case cases[] = {
      {"apart", {{0, 3}, {3, 2}}, true, {0, 1, 2, 103, 104}},
      {"the same range twice", {{0, 3}, {0, 3}, {0, 3}}, true, {0, 1, 2}},
      {"a later range around an earlier one", {{4, 2}, {2, 6}}, true, {4, 5, 102, 103, 106, 107}},
      {"a range over the gaps of several", {{1, 1}, {3, 2}, {6, 1}, {0, 10}}, true,
       {1, 103, 104, 206, 300, 302, 305, 307, 308, 309}},
      {"past the list, a negative count", {{8, 5}, {0, -3}, {7, 2}}, true, {8, 9, 207}},
      {"a door before a room, drawn objects", {{0, 3, door}, {1, 3}}, true, {101, 102, 103}},
      {"a door before a room, all objects", {{0, 3, door}, {1, 3}}, false, {0, 1, 2, 103}},
  };
  const std::vector<MapPolygon> polygons(10, test::make_map_polygon(1));
  for (const Case& c : cases) {
    std::vector<MapObject> objects;
    for (const Range& range : c.ranges) {
      objects.push_back(test::make_map_object(MapIntBox{}, range.first, range.count, range.kind));
    }
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t id : claimed_polygon_ids(LevelPolygons{objects, polygons}, c.drawn_only)) {
      ids.push_back(polygon_id_object(id) * 100 + polygon_id_polygon(id));
    }
    EXPECT_EQ(ids, c.ids) << c.what;
  }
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
                                                  const ZvoxAnt& zvox, const ZmapAnt* zmap = nullptr,
                                                  const ZpozAnt* zpoz = nullptr) {
  test::LevelGameFiles files = test::level_game_files({{level, ""}});
  game.archived("ICE.STD", files.ice_std);
  for (test::HalEntry& entry : files.map_files) {
    if (entry.name == "ZVOX00.ANT") entry.contents = test::write_zvox_ant(zvox);
    if (entry.name == "ZMAP00.ANT" && zmap != nullptr) entry.contents = test::write_zmap_ant(*zmap);
    if (entry.name == "ZPOZ00.ANT" && zpoz != nullptr) entry.contents = test::write_zpoz_ant(*zpoz);
    game.archived(std::move(entry));
  }
  game.write_archive();
  return test::open_loader(game);
}

// A polygon range past the polygon list is left as read by the loaders and emptied where both
// files are at hand: the level load and the renderers' map change, which put the checked copy
// in the cache before the trees are built.
TEST(MapFileLoaders, PolygonRangesPastThePolygonsAreEmptiedWhereBothFilesAreAtHand) {
  const test::LevelBuilder level = test::sample_level();
  ZvoxAnt zvox = level.zvox();
  zvox.objects[1].first_polygon = static_cast<std::uint32_t>(level.polygons().size()) - 2;  // the step
  for (const bool by_level_load : {true, false}) {
    SCOPED_TRACE(by_level_load ? "level load" : "renderers");
    test::GameDirectoryBuilder game;
    game.archived("ZINF.STD", test::sample_entities_text());
    auto loader = loader_with_files(game, level, zvox);
    test::CapturedStdout out;
    auto err = std::make_unique<test::CapturedStderr>();
    const auto read = load_map_vox(*loader, 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->objects[1].polygon_count, 5);
    EXPECT_TRUE(load_map_ant(*loader, 0));
    EXPECT_EQ(load_map_vox(*loader, 0), read) << "the polygons alone change nothing";
    EXPECT_EQ(err->take(), "");

    err = std::make_unique<test::CapturedStderr>();
    std::shared_ptr<const ZvoxAnt> checked;
    std::shared_ptr<const PolygonTree> tree;
    if (by_level_load) {
      std::optional<LoadedLevel> loaded;
      load_level(*loader, loaded, 0);
      ASSERT_TRUE(loaded);
      checked = loaded->map_objects;
      tree = loaded->polygon_tree;
    } else {
      const MapDrawingFiles files = load_map_drawing_files(*loader, 0);
      checked = files.map_objects;
      tree = files.polygon_tree;
    }
    ASSERT_TRUE(checked && tree);
    EXPECT_NE(checked, read);
    EXPECT_EQ(read->objects[1].polygon_count, 5) << "a holder's copy does not change under it";
    EXPECT_EQ(checked->objects[1].polygon_count, 0);
    EXPECT_EQ(load_map_vox(*loader, 0), checked);
    for (std::uint32_t id : tree->items) EXPECT_NE(polygon_id_object(id), 1u);
    EXPECT_EQ(err->take(), "Map objects whose polygons lie outside the polygon list: 1 (first: 1); "
                          "their polygon ranges are emptied.\n");
    out.take();
  }
}

// A game of the sample level whose map files lie in the archive in the order given, a file
// named in `loose` written loose instead.
std::shared_ptr<GameDataLoader> game_of_entries(test::GameDirectoryBuilder& game, std::vector<test::HalEntry> entries,
                                                std::string_view loose = "") {
  const test::LevelGameFiles files = test::level_game_files({{test::sample_level(), ""}});
  game.archived("ICE.STD", files.ice_std).archived("ZINF.STD", test::sample_entities_text());
  for (test::HalEntry& entry : entries) {
    if (entry.name == loose) {
      game.loose(entry.name, std::string(entry.contents.begin(), entry.contents.end()));
    } else {
      game.archived(std::move(entry));
    }
  }
  game.write_archive();
  return test::open_loader(game);
}

// The sample level's map files with one replaced.
std::vector<test::HalEntry> map_files_with(std::string_view name, const Bytes& contents) {
  std::vector<test::HalEntry> entries = test::level_game_files({{test::sample_level(), ""}}).map_files;
  for (test::HalEntry& entry : entries) {
    if (entry.name == name) entry.contents = contents;
  }
  return entries;
}

// A ZMAP.ANT cut short inside its polygons, in the archive before the other map files: the read
// stops at the entry's end exactly as at the end of the same file lying loose.
TEST(MapFileLoaders, AShortEntryEndsAsAShortLooseFileDoes) {
  Bytes polygons = test::write_zmap_ant(test::sample_level().zmap());
  polygons.resize(polygons.size() - 20);
  for (const char* loose : {"", "ZMAP00.ANT"}) {
    SCOPED_TRACE(*loose != 0 ? "loose" : "archived");
    test::GameDirectoryBuilder game;
    auto loader = game_of_entries(game, map_files_with("ZMAP00.ANT", polygons), loose);
    test::CapturedStdout out;
    EXPECT_FALSE(load_map_ant(*loader, 0));
    EXPECT_THAT(test::logged(*loader), ElementsAre("Failed to read ZMAP.ANT map file! Error: unexpected_end_of_file"));
  }
}

// A ZPOZ.ANT that ends after its third array has no second part, also when the archive's next
// entry would read as one.
TEST(MapFileLoaders, APlacementFileEndingAfterItsThirdArrayHasNoSecondPartInTheArchiveEither) {
  ZpozAnt with_boxes = test::sample_level().zpoz();
  with_boxes.boxes.resize(1);
  with_boxes.boxes[0].box.half_extent = {64, 64, 64};
  with_boxes.records_16.resize(1);
  const Bytes first_part = test::write_zpoz_ant(with_boxes, false);
  const Bytes whole = test::write_zpoz_ant(with_boxes);
  std::vector<test::HalEntry> entries = map_files_with("ZPOZ00.ANT", first_part);
  // The entry after it holds what a second part would.
  const auto placements = std::find_if(entries.begin(), entries.end(), [](const test::HalEntry& e) {
    return e.name == "ZPOZ00.ANT";
  });
  entries.insert(placements + 1, test::HalEntry{"NEXT.DAT", Bytes(whole.begin() + first_part.size(), whole.end()), {}, {}});
  for (const char* loose : {"", "ZPOZ00.ANT"}) {
    SCOPED_TRACE(*loose != 0 ? "loose" : "archived");
    test::GameDirectoryBuilder game;
    auto loader = game_of_entries(game, entries, loose);
    test::CapturedStdout out;
    const auto zpoz = load_map_poz(*loader, 0);
    ASSERT_TRUE(zpoz);
    EXPECT_EQ(zpoz->placements.size(), with_boxes.placements.size());
    EXPECT_THAT(zpoz->boxes, IsEmpty());
    EXPECT_THAT(zpoz->records_16, IsEmpty());
    EXPECT_THAT(test::logged(*loader), IsEmpty());
  }
}

// Each loader reads and logs only its own file: with a short ZMAP.ANT the level load and the
// renderers' map change each log the line of the two loaders that read it (the polygons and the
// polygon tree), and nothing else.
TEST(MapFileLoaders, AShortPolygonFileIsLoggedOnlyByTheLoadersThatReadIt) {
  Bytes polygons = test::write_zmap_ant(test::sample_level().zmap());
  polygons.resize(polygons.size() - 20);
  const char* kLine = "Failed to read ZMAP.ANT map file! Error: unexpected_end_of_file";
  test::GameDirectoryBuilder game;
  auto loader = game_of_entries(game, map_files_with("ZMAP00.ANT", polygons));
  test::CapturedStdout out;
  std::optional<LoadedLevel> level;
  load_level(*loader, level, 0);
  EXPECT_FALSE(level);
  EXPECT_THAT(test::logged(*loader), ElementsAre(kLine, kLine));

  // The renderers' loaders one by one, in their order.
  EXPECT_FALSE(load_map_ant(*loader, 0));
  EXPECT_TRUE(load_map_vox(*loader, 0));
  EXPECT_TRUE(load_map_lam(*loader, 0));
  EXPECT_TRUE(load_map_lem(*loader, 0));
  EXPECT_TRUE(get_map_object_tree(*loader, 0));
  EXPECT_FALSE(get_map_polygon_tree(*loader, 0));
  EXPECT_THAT(test::logged(*loader), ElementsAre(kLine, kLine, kLine, kLine));

  const MapDrawingFiles files = load_map_drawing_files(*loader, 0);
  EXPECT_FALSE(files.polygons || files.polygon_tree);
  EXPECT_TRUE(files.map_objects && files.lit_meshes && files.object_records && files.object_tree);
  EXPECT_THAT(test::logged(*loader), ElementsAre(kLine, kLine, kLine, kLine, kLine, kLine));
  EXPECT_EQ(out.take(), std::string(kLine) + "\n" + kLine + "\n" + kLine + "\n" + kLine + "\n" + kLine + "\n" + kLine +
                            "\n");
}

// The per-object file reads nothing else: the ZVOX.ANT cache keeps the map it holds.
TEST(MapFileLoaders, ObjectRecordsLeaveTheGeometryCacheAlone) {
  TwoMapGame g;
  test::CapturedStdout out;
  const auto map1 = load_map_vox(*g.loader, 1);
  ASSERT_TRUE(map1 && load_map_lem(*g.loader, 0));
  EXPECT_TRUE(g.loader->map_vox.holds(1));
  EXPECT_EQ(load_map_vox(*g.loader, 1), map1);
}

// The renderers' map change checks the lit meshes against the polygons and the object records
// against the objects, and keeps the checked copies; the loaders alone leave the files as read.
TEST(MapFileLoaders, DrawingFilesAreCheckedAgainstEachOther) {
  const test::LevelBuilder level = test::sample_level();
  ZmapLam lam = level.lam();
  lam.meshes.resize(lam.meshes.size() - 3);
  ZmapLem lem = level.lem();
  lem.records.resize(2);
  std::vector<test::HalEntry> entries = map_files_with("ZMAP00.LAM", test::write_zmap_lam(lam));
  for (test::HalEntry& entry : entries) {
    if (entry.name == "ZMAP00.LEM") entry.contents = test::write_zmap_lem(lem);
  }
  test::GameDirectoryBuilder game;
  auto loader = game_of_entries(game, entries);
  test::CapturedStdout out;
  auto err = std::make_unique<test::CapturedStderr>();
  const auto read_lam = load_map_lam(*loader, 0);
  const auto read_lem = load_map_lem(*loader, 0);
  ASSERT_TRUE(read_lam && read_lem);
  EXPECT_EQ(read_lam->meshes.size(), lam.meshes.size());
  EXPECT_EQ(read_lem->records.size(), 2u);
  EXPECT_EQ(err->take(), "");

  err = std::make_unique<test::CapturedStderr>();
  const MapDrawingFiles files = load_map_drawing_files(*loader, 0);
  ASSERT_TRUE(files.lit_meshes && files.object_records);
  EXPECT_EQ(files.lit_meshes->meshes.size(), level.polygons().size());
  EXPECT_EQ(files.object_records->records.size(), level.objects().size());
  EXPECT_EQ(load_map_lam(*loader, 0), files.lit_meshes);
  EXPECT_EQ(load_map_lem(*loader, 0), files.object_records);
  EXPECT_EQ(read_lem->records.size(), 2u) << "a holder's copy does not change under it";
  EXPECT_EQ(err->take(),
            "Lit mesh table shorter than the polygon list, entries missing: 3 (first: " +
                std::to_string(lam.meshes.size()) + "); they are added without a mesh.\n" +
                "ZMAP.LEM records missing for map objects: " + std::to_string(level.objects().size() - 2) +
                " (first: 2); all-zero records are added.\n");
  EXPECT_THAT(test::logged(*loader), IsEmpty());

  // Asked again, the checked files are found in the caches and nothing is checked again.
  err = std::make_unique<test::CapturedStderr>();
  const MapDrawingFiles again = load_map_drawing_files(*loader, 0);
  EXPECT_EQ(again.lit_meshes, files.lit_meshes);
  EXPECT_EQ(again.object_records, files.object_records);
  EXPECT_EQ(err->take(), "");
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
    EXPECT_THAT(test::logged(*loader), ElementsAre("Map with 65537 map objects refused: at most 65536.",
                                                   "Failed to read ZVOX.ANT map file! Error: other"));
    EXPECT_EQ(err.take(), "");
  }
  {
    ZmapAnt zmap = level.zmap();
    zmap.polygons.resize(kMaxMapPolygons + 1);
    test::GameDirectoryBuilder game;
    auto loader = loader_with_files(game, level, level.zvox(), &zmap);
    test::CapturedStdout out;
    test::CapturedStderr err;
    EXPECT_FALSE(get_map_polygon_tree(*loader, 0));
    EXPECT_THAT(test::logged(*loader), ElementsAre("Map with 65537 polygons refused: at most 65536.",
                                                   "Failed to read ZMAP.ANT map file! Error: other"));
    EXPECT_EQ(err.take(), "");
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

// Every placement becomes an actor: a map placing more than the world holds is refused, with a
// line as for too many map objects; one placing exactly that many is read.
TEST(MapFileLoaders, MapsPlacingMoreActorsThanTheWorldHoldsAreRefused) {
  test::LevelBuilder level;
  level.room({0, 0, 0}, {64, 64, 64});
  level.place(0, {32, 32, 32});
  for (const std::size_t count : {kActorCapacity + 1, kActorCapacity}) {
    SCOPED_TRACE(count);
    ZpozAnt zpoz = level.zpoz();
    zpoz.placements.resize(count, zpoz.placements[0]);
    test::GameDirectoryBuilder game;
    auto loader = loader_with_files(game, level, level.zvox(), nullptr, &zpoz);
    test::CapturedStdout out;
    test::CapturedStderr err;
    const std::shared_ptr<const ZpozAnt> read = load_map_poz(*loader, 0);
    if (count > kActorCapacity) {
      EXPECT_FALSE(read);
      // The reason goes to the game's log, before the failure it explains.
      EXPECT_THAT(test::logged(*loader), ElementsAre("Map with 16385 placements refused: at most 16384.",
                                                     "Failed to read ZPOZ.ANT map file! Error: other"));
      EXPECT_EQ(err.take(), "");
      std::optional<LoadedLevel> loaded;
      EXPECT_FALSE(load_level(*loader, loaded, 0));
      EXPECT_FALSE(loaded);
    } else {
      ASSERT_TRUE(read);
      EXPECT_EQ(read->placements.size(), count);
      EXPECT_EQ(err.take(), "");
    }
  }
}

}  // namespace
}  // namespace vb
