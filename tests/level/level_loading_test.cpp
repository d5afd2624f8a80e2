/*
 * Tests load_level, which fills an optional LoadedLevel from a synthetic game directory's map
 * files and entities description, and the helpers it builds on: lit object boxes, the first tool
 * of each type, and the list of animation models a level needs. Each loading test writes a game
 * with GameDirectoryBuilder, opens a loader over it, and calls load_level with a map index. The
 * optional is filled, left as it was, or cleared, and errors go both to stdout and to the loader's
 * console log. Repeated loads are checked to reuse the loader's cached data instead of reading
 * files again. The ModelListCase fixture builds an EntitiesDescription and placements by hand so
 * that build_level_model_list can be tested without files.
 */
#include "level/level_loading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game_files/entities_writer.h"
#include "level/bbox_tree_builders.h"
#include "level/map_file_loaders.h"
#include "level/navigation_build.h"
#include "level/navigation_level.h"
#include "level_game.h"
#include "support/capture_output.h"

namespace vb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Expected model entry with its name upper-cased by the same copy_upper_file_name the tests use
// for file names, so entries compare equal regardless of the case they were written in.
LevelModelEntry model(std::string_view name, std::uint8_t flag) { return {copy_upper_file_name(name), flag}; }

TEST(LoadLevel, LoadsTheMapWithItsDescriptionTreesAndLists) {
  test::GameDirectoryBuilder game;
  test::write_level_game(game, {{test::sample_level(), ""}});
  auto loader = test::open_loader(game);
  std::optional<LoadedLevel> level;
  test::CapturedStdout out;
  // load_level returns nothing; the result lands in the optional, and a successful load prints
  // nothing to stdout.
  load_level(*loader, level, 0);
  EXPECT_EQ(out.take(), "");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->level_index, 0u);
  ASSERT_TRUE(level->entities);
  EXPECT_EQ(level->entities->actors.size(), 2u);
  EXPECT_EQ(level->entities->first_tool_by_type[static_cast<std::size_t>(ToolType::bron_a)], 0);
  EXPECT_EQ(level->entities->first_tool_by_type[static_cast<std::size_t>(ToolType::bron_b)], -1);
  // Each part of the level must match what the per-file loaders and tree getters give for map 0 on
  // their own.
  EXPECT_EQ(level->polygons, load_map_ant(*loader, 0));
  EXPECT_EQ(level->map_objects, load_map_vox(*loader, 0));
  EXPECT_EQ(level->placements, load_map_poz(*loader, 0));
  EXPECT_EQ(level->polygon_tree, get_map_polygon_tree(*loader, 0));
  EXPECT_EQ(level->object_tree, get_map_object_tree(*loader, 0));

  // The liquid surface of room A, polygon 9 of object 0.
  EXPECT_THAT(level->polygon_1011_tree.items, ElementsAre(make_polygon_id(0, 9)));
  // The node box is flat in z (both 240) because the liquid surface is a single horizontal
  // polygon.
  EXPECT_EQ(level->polygon_1011_tree.nodes[0].box, (Box3{160, 400, 240, 224, 464, 240}));
  // Room A has the one light.
  ASSERT_EQ(level->lit_object_boxes.size(), 1u);
  // Fields are the box, the object index and the first light; room A is object 0 with light 0.
  EXPECT_EQ(level->lit_object_boxes[0], (LitObjectBox{Box3{0, 0, 0, 512, 512, 256}, 0, 0}));
  // The placed actor 0 and the weapon both show hero.ani; the unplaced enemy adds nothing.
  EXPECT_THAT(level->level_models, ElementsAre(model("HERO.ANI", 0)));
}

// A crafted map whose extra objects claim polygons that the map's own objects hold: 50 copies
// of room A's object over room A's polygons, one over parts of three objects, one over every
// drawn polygon. Each polygon counts once, under the first object that claims it, so the level
// is what the map without the extra objects gives: the same trees, and a navigation build that
// samples each floor once and makes the same graph.
TEST(LoadLevel, PolygonsThatSeveralObjectsClaimAreTakenOnce) {
  const test::LevelBuilder plain = test::sample_level();
  test::LevelBuilder crafted = test::sample_level();
  const MapObject room_a = plain.objects()[0];
  // The door's polygons come last, so the range 0 to the last object's first polygon covers every
  // drawn polygon.
  const auto drawn_end = static_cast<std::int32_t>(plain.objects().back().first_polygon);  // the door's come last
  for (int k = 0; k < 50; ++k) crafted.overlapping_object(0, room_a.first_polygon, room_a.polygon_count);
  // Starts 3 polygons into room A and runs 4 past its end, so it reaches into the neighbouring
  // objects.
  crafted.overlapping_object(1, room_a.first_polygon + 3, room_a.polygon_count + 4);
  crafted.overlapping_object(4, 0, drawn_end);
  test::GameDirectoryBuilder game;
  test::write_level_game(game, {{plain, ""}, {crafted, ""}});
  auto loader = test::open_loader(game);
  std::optional<LoadedLevel> plain_level;
  std::optional<LoadedLevel> crafted_level;
  test::CapturedStdout out;
  load_level(*loader, plain_level, 0);
  load_level(*loader, crafted_level, 1);
  ASSERT_TRUE(plain_level && crafted_level);
  // 50 copies of room A's object plus the two wider ones give 52 extra objects.
  ASSERT_EQ(crafted_level->map_objects->objects.size(), plain_level->map_objects->objects.size() + 52);

  EXPECT_EQ(crafted_level->polygon_tree->items, plain_level->polygon_tree->items);
  EXPECT_EQ(crafted_level->polygon_tree->nodes, plain_level->polygon_tree->nodes);
  EXPECT_EQ(crafted_level->polygon_1011_tree.items, plain_level->polygon_1011_tree.items);

  // Builds the navigation graph with a fresh log and keeps its first three lines, so the two
  // builds' sample counts can be compared as text.
  const auto build = [](const LoadedLevel& level, std::string& counts) {
    ConsoleLog log;
    std::optional<GlobalNavigationGraph> graph =
        build_global_navigation_graph(navigation_level(level), false, log, 1000000000u, 2);
    // Bounded by both next_line and first_line + 3, so a log shorter than three lines is copied
    // whole.
    for (std::uint64_t n = log.first_line; n < log.next_line && n < log.first_line + 3; ++n) {
      counts += std::string(log.line(n)) + "\n";
    }
    return graph;
  };
  std::string plain_counts;
  std::string crafted_counts;
  const std::optional<GlobalNavigationGraph> plain_graph = build(*plain_level, plain_counts);
  const std::optional<GlobalNavigationGraph> crafted_graph = build(*crafted_level, crafted_counts);
  ASSERT_TRUE(plain_graph && crafted_graph);
  EXPECT_EQ(crafted_counts, plain_counts);
  EXPECT_GT(plain_graph->nodes.size(), 50u);
  EXPECT_EQ(crafted_graph->nodes, plain_graph->nodes);
  EXPECT_EQ(crafted_graph->links, plain_graph->links);
}

// After the first load, every file read is made to fail; a second load that still succeeds quietly
// and yields the same pointers shows it came from the cache.
TEST(LoadLevel, TheSameMapAgainParsesNothingAndSharesItsData) {
  test::GameDirectoryBuilder game;
  test::write_level_game(game, {{test::sample_level(), ""}});
  auto loader = test::open_loader(game);
  std::optional<LoadedLevel> level;
  test::CapturedStdout out;
  load_level(*loader, level, 0);
  ASSERT_TRUE(level);
  // A copy is taken before reloading so the old pointers survive for comparison after level is
  // overwritten.
  const LoadedLevel first = *level;
  test::forget_game_files(*loader);
  load_level(*loader, level, 0);
  EXPECT_EQ(out.take(), "");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->entities, first.entities);
  EXPECT_EQ(level->polygons, first.polygons);
  EXPECT_EQ(level->map_objects, first.map_objects);
  EXPECT_EQ(level->placements, first.placements);
  EXPECT_EQ(level->polygon_tree, first.polygon_tree);
  EXPECT_EQ(level->object_tree, first.object_tree);
  EXPECT_EQ(level->polygon_1011_tree.items, first.polygon_1011_tree.items);
  EXPECT_EQ(level->level_models, first.level_models);
}

// Maps that name the same file, or none, share one parse.
TEST(LoadLevel, MapsNamingTheSameDescriptionShareIt) {
  // Two maps name no description and two name the same file in different case; file names are
  // upper-cased, so the four maps need only two parses.
  test::LevelBuilder small;
  small.room({0, 0, 0}, {256, 256, 128});
  test::GameDirectoryBuilder game;
  game.archived("OTHER.STD", test::sample_entities_text());
  test::write_level_game(game, {{small, ""}, {small, ""}, {small, "other.std"}, {small, "OTHER.STD"}});
  auto loader = test::open_loader(game);
  std::optional<LoadedLevel> level;
  test::CapturedStdout out;
  std::vector<std::shared_ptr<const EntitiesDescription>> seen;
  for (std::uint32_t map = 0; map < 4; ++map) {
    load_level(*loader, level, map);
    ASSERT_TRUE(level) << map;
    seen.push_back(level->entities);
  }
  EXPECT_EQ(out.take(), "");
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[2], seen[3]);
  // Maps 0 and 2 get separate parses that differ as pointers but are equal in content.
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_EQ(*seen[0], *seen[2]);
  EXPECT_EQ(loader->entities_descriptions.size(), 2u);
}

// Asking for an index past the map list prints and logs an error and leaves the level already held
// unchanged.
TEST(LoadLevel, AMapPastTheListKeepsTheLevelHeld) {
  test::GameDirectoryBuilder game;
  test::write_level_game(game, {{test::sample_level(), ""}});
  auto loader = test::open_loader(game);
  std::optional<LoadedLevel> level;
  {
    // The first load's output is captured in its own scope and dropped, so the later capture sees
    // only the failing call.
    test::CapturedStdout quiet;
    load_level(*loader, level, 0);
  }
  ASSERT_TRUE(level);
  const ZmapAnt* polygons = level->polygons.get();
  test::CapturedStdout out;
  load_level(*loader, level, 1);
  EXPECT_EQ(out.take(), "Map with index 1 not found!\n");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->level_index, 0u);
  EXPECT_EQ(level->polygons.get(), polygons);
  EXPECT_EQ(test::logged(*loader).back(), "Map with index 1 not found!");
}

// A description file that cannot be read yields an empty description and no models, and is not
// cached, so a later load reads it again.
TEST(LoadLevel, AnUnreadableDescriptionGivesAnEmptyOneAndIsTriedAgain) {
  test::GameDirectoryBuilder game;
  test::LevelGameFiles files = test::level_game_files({{test::sample_level(), "MISSING.STD"}});
  game.archived("ICE.STD", files.ice_std);
  for (test::HalEntry& entry : files.map_files) game.archived(std::move(entry));
  game.write_archive();
  auto loader = test::open_loader(game);
  std::optional<LoadedLevel> level;
  {
    test::CapturedStdout out;
    load_level(*loader, level, 0);
    EXPECT_EQ(out.take(), "Failed to read entities description file! Error: not_found\n");
  }
  ASSERT_TRUE(level);
  EXPECT_EQ(*level->entities, EntitiesDescription{});
  EXPECT_THAT(level->level_models, IsEmpty());
  EXPECT_THAT(loader->entities_descriptions, IsEmpty());

  game.loose("MISSING.STD", test::sample_entities_text());
  // The loader's filesystem maps upper-cased names to loose files; registering the new file lets
  // the retry find it.
  loader->filesystem->loose_files[copy_upper_file_name("MISSING.STD")] = game / "MISSING.STD";
  test::CapturedStdout out;
  load_level(*loader, level, 0);
  EXPECT_EQ(out.take(), "");
  ASSERT_TRUE(level);
  EXPECT_EQ(level->entities->actors.size(), 2u);
}

// A map file that fails: its loader's line, no level, and the description stays cached.
TEST(LoadLevel, AMissingMapFileLeavesNoLevel) {
  // Dropping ZPOZ00.ANT leaves no level, yet the description read before the failure stays cached.
  test::GameDirectoryBuilder game;
  auto loader = test::open_game_without(game, "ZPOZ00.ANT");
  std::optional<LoadedLevel> level;
  test::CapturedStdout out;
  load_level(*loader, level, 0);
  EXPECT_EQ(out.take(), "Failed to read ZPOZ.ANT map file! Error: not_found\n");
  EXPECT_FALSE(level);
  EXPECT_EQ(loader->entities_descriptions.size(), 1u);
}

TEST(LoadLevel, AMissingGeometryFileIsReportedByEachLoaderThatNeedsIt) {
  test::GameDirectoryBuilder game;
  auto loader = test::open_game_without(game, "ZVOX00.ANT");
  std::optional<LoadedLevel> level;
  test::CapturedStdout out;
  load_level(*loader, level, 0);
  // stdout is drained and ignored; the check is on the console log, which keeps one line per
  // failed request.
  out.take();
  EXPECT_FALSE(level);
  // ZMAP.ANT, ZVOX.ANT, the object tree and the polygon tree each ask for the geometry.
  EXPECT_THAT(test::logged(*loader), ElementsAre("Failed to read ZVOX.ANT map file! Error: not_found",
                                                 "Failed to read ZVOX.ANT map file! Error: not_found",
                                                 "Failed to read ZVOX.ANT map file! Error: not_found",
                                                 "Failed to read ZVOX.ANT map file! Error: not_found"));
}

TEST(LitObjectBoxes, RoomsWithLightsGetBoxesOfAtLeastSixteen) {
  std::vector<MapObject> objects(4);
  objects[0].kind = kMapObjectKindRoom;
  // Boxes are centre and half-extents; each half-extent is raised to at least 16, so {4, 40, 2}
  // around (100, 200, 300) gives 84..116, 160..240, 284..316.
  objects[0].box = {{100, 200, 300}, {4, 40, 2}};
  objects[0].first_light = 0;
  objects[1].kind = kMapObjectKindRoom;
  objects[1].first_light = -1;  // no lights
  objects[2].kind = 0;          // drawn, but not a room
  objects[3].kind = kMapObjectKindRoom;
  objects[3].box = {{0, 0, 0}, {20, 20, 20}};
  // Object 3's expected last field is 44, which is 300 - 256.
  objects[3].first_light = 300;
  EXPECT_THAT(build_lit_object_boxes(objects),
              ElementsAre(LitObjectBox{Box3{84, 160, 284, 116, 240, 316}, 0, 0},
                          LitObjectBox{Box3{-20, -20, -20, 20, 20, 20}, 3, 44}));
}

// Each type gets the index of its first tool and unused types get -1, overwriting the 7 that was
// filled in first; ToolType::none sits at index 0.
TEST(FirstToolByType, TheFirstToolOfEachTypeWins) {
  EntitiesDescription description;
  description.tools.resize(4);
  description.tools[0].typ_przedmiotu = ToolType::bron_c;
  description.tools[1].typ_przedmiotu = ToolType::tlumik;
  description.tools[2].typ_przedmiotu = ToolType::bron_c;
  description.tools[3].typ_przedmiotu = ToolType::none;
  description.first_tool_by_type.fill(7);
  fill_first_tool_by_type(description);
  EXPECT_EQ(description.first_tool_by_type[static_cast<std::size_t>(ToolType::bron_c)], 0);
  EXPECT_EQ(description.first_tool_by_type[static_cast<std::size_t>(ToolType::tlumik)], 1);
  EXPECT_EQ(description.first_tool_by_type[0], 3);
  EXPECT_EQ(description.first_tool_by_type[static_cast<std::size_t>(ToolType::apteczka)], -1);
}

// Model lists from a description built in place.
struct ModelListCase : ::testing::Test {
  EntitiesDescription description;
  std::vector<EntityPlacement> placements;

  void files(std::initializer_list<std::string_view> names) {
    // Entries start with -1 in their second field; tests refer to a file by its position in this
    // list.
    for (std::string_view name : names) description.animation_files.push_back({copy_upper_file_name(name), -1});
  }
  // Grows the actor list as needed and appends an operation that plays animation anim_nr with the
  // given frame count.
  ActorOperation& operation(std::size_t actor, std::uint32_t anim_nr, std::uint32_t frames = 1) {
    if (description.actors.size() <= actor) description.actors.resize(actor + 1);
    ActorOperation& op = description.actors[actor].operations.emplace_back();
    op.animation.anim_nr = anim_nr;
    op.animation.liczba_obr = frames;
    return op;
  }
  // Marks the operation as emitting another actor, whose animations then join the list.
  void emits(ActorOperation& op, std::uint32_t actor) {
    op.supply_emission.present = 1;
    op.supply_emission.part.ob_specjalny = actor;
  }
  void place(std::uint16_t actor, std::uint16_t in_use = 1) {
    EntityPlacement& p = placements.emplace_back();
    p.actor_description = actor;
    p.in_use = in_use;
  }
  // The list comes out sorted by name, with one entry per name and flag pair.
  std::vector<LevelModelEntry> list() const { return build_level_model_list(placements, description); }
};

// Actor 0 gives a.ani and emits actor 2 (c.ani), which emits actor 1 (b.ani); actor 5's anim_nr is
// out of range but its directional animation 5 gives f.ani. Actors 3, 4, 6 and 200 add nothing.
TEST_F(ModelListCase, PlacedActorsAndWhatTheyEmit) {
  files({"a.ani", "b.ani", "c.ani", "d.ani", "e.ani", "f.ani", "g.ani"});
  emits(operation(0, 0), 2);   // placed: emits 2, visited later in the pass
  emits(operation(1, 1), 6);   // not placed; marked by 2 after the pass went by, so 6 stays out
  emits(operation(2, 2), 1);
  operation(3, 3);             // placed but not in use
  operation(4, 4, 0);          // placed; no frames: no animation
  ActorOperation& directional = operation(5, 9);  // anim_nr past the files
  directional.directional_animation = {5, 0, 2};
  place(0);
  place(3, 0);
  place(4);
  place(5);
  operation(6, 6);
  place(200);  // no such actor
  EXPECT_THAT(list(), ElementsAre(model("A.ANI", 0), model("B.ANI", 0), model("C.ANI", 0), model("F.ANI", 0)));
}

// Repeats of a name merge only when the flag matches, so z.ani and m.ani each appear once per
// flag.
TEST_F(ModelListCase, FlagsSortingAndRepeats) {
  files({"z.ani", "m.ani", "z.ani", "a.ani", "m.ani", "z.ani"});
  operation(0, 0);
  operation(0, 1);
  operation(0, 5);  // z.ani again with flag 0: one entry
  operation(1, 2);
  operation(1, 4);
  description.actors[1].flags = 1;
  place(0);
  place(1);
  // z.ani named twice: flag 0 (actor 0) and flag 1 (actor 1) stay apart; m.ani the same.
  EXPECT_THAT(list(), ElementsAre(model("M.ANI", 0), model("M.ANI", 1), model("Z.ANI", 0), model("Z.ANI", 1)));
}

// Weapon tools and the bird and rat animation numbers add models; the player animation and the
// non-weapon tool's item.ani do not.
TEST_F(ModelListCase, WeaponsBirdsAndRats) {
  files({"w0.ani", "w1.ani", "w2.ani", "bird.ani", "rat.ani", "player.ani", "item.ani"});
  description.tools.resize(4);
  description.tools[0].typ_przedmiotu = ToolType::kick;
  description.tools[0].animacja = 0;
  description.tools[1].typ_przedmiotu = ToolType::bron_j;
  description.tools[1].animacja = 1;
  description.tools[1].obraz = 2002;
  description.tools[2].typ_przedmiotu = ToolType::karta_a;  // not a weapon
  description.tools[2].animacja = 6;
  description.tools[3].typ_przedmiotu = ToolType::bron_a;
  description.tools[3].animacja = 70;  // past the files
  description.tools[3].obraz = 1999;
  description.numer_animacji_ptak = 3;
  description.numer_animacji_szczur = 4;
  description.numer_animacji_gracz = 5;
  EXPECT_THAT(list(), ElementsAre(model("BIRD.ANI", 0), model("RAT.ANI", 0), model("W0.ANI", 0), model("W1.ANI", 0),
                                  model("W2.ANI", 0)));
  // With negative bird and rat numbers and no tools nothing is left to list.
  description.numer_animacji_ptak = -1;
  description.numer_animacji_szczur = -7;
  description.tools.clear();
  EXPECT_THAT(list(), IsEmpty());
}

}  // namespace
}  // namespace vb
