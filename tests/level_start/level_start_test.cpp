/*
 * Drives go_to_map, warm_up_level and console_change_map over a test game whose maps are plain
 * rooms and one map whose files are left out. Each test builds a session the way start-up does,
 * then changes maps through a RecordingAudio that logs the sound calls made. A successful start is
 * checked for its loaded level and sweep-plane caches, a world restarted at tick 4096, cleared
 * clocks, camera and inputs, its music and the last played map index. Refused and failing starts
 * are checked against snapshots taken beforehand: they must leave the level, the world, the log
 * and the audio as they were.
 */
#include "level_start/level_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "level/sweep_plane_caches.h"
#include "level_start_game.h"
#include "support/capture_output.h"
#include "world/actors/actor_collision.h"
#include "world/effects/birds_and_rats.h"
#include "world/entity_boxes.h"

namespace vb {
namespace {

using test::RecordingAudio;

// Maps 1 and 2 are plain rooms with their own music; map 3's files are missing.
struct StartCase {
  // Built by an immediately called lambda so that TestGame gets its setup whole. Map 2 is a larger
  // room with an enemy of description 1 added.
  test::TestGame game{[] {
    test::TestGameSetup setup;
    setup.entities = test::level_start_entities();
    test::LevelBuilder second = test::plain_room(384);
    second.place(1, {100, 100, 128});
    // The third string of each map holds its settings lines: map 1's track range shows up as the
    // "music 2..5" call, and its game type line as the "First room" message.
    setup.maps = {{test::plain_room(), "", ""},
                  {test::plain_room(), "", "cd_tracks_range 2 5\ngatunek_gry 1 First room\n"},
                  {second, "", "cd_tracks_range 6 6\n"},
                  {test::plain_room(), "", ""}};
    // With map 3's polygon file left out, loading that map fails.
    setup.left_out = {"ZMAP03.ANT"};
    setup.game_params = "redukcja_zaludnienia 0 0 0 0\n";
    return setup;
  }()};
  // Declared after game so the session can take the game's shared loader and resources.
  GameSession session = test::make_session(game);
  RecordingAudio audio;
  test::CapturedStdout quiet;

  // Uses skill 1 and no carried player unless a test passes them.
  void go(std::uint32_t map, std::uint32_t skill = 1, const PlayerState* carried = nullptr) {
    go_to_map(session, map, skill, carried, audio);
  }
  std::uint32_t last_played() const { return session.settings->borrow()->g_last_played_map_index; }
  // The log lines read here are taken, so later checks see only newer lines. A line naming "nodes"
  // marks that a navigation graph was built.
  bool logged_graph_lines() {
    for (const std::string& line : game.take_log()) {
      if (line.find("nodes") != std::string::npos) return true;
    }
    return false;
  }
};

// The clock, camera and inputs are set non-zero first so the checks show the start resets them.
TEST(GoToMap, StartsTheMapAsTheRunningGame) {
  StartCase c;
  c.session.logic_clock = 7.5f;
  c.session.camera = CameraControllerState{1, 0.5f, 2, 3, 0.25f};
  c.session.movement_input.forward = 1;
  c.session.button_input.attack = 1;
  c.go(1, 2);

  ASSERT_TRUE(c.session.level_present());
  EXPECT_EQ(c.session.level->level_index, 1u);
  EXPECT_FALSE(c.session.level->navigation_graph.nodes.empty());
  // The planes of the boxes the world sweeps with are made: the player's, the rats' and every
  // actor operation's.
  const LoadedLevel& level = *c.session.level;
  // Player boxes for arguments 0 and 1, the rat box, and below, each operation's collision box if
  // one exists.
  std::vector<Box3> boxes{player_box_relative(*level.entities, 0), player_box_relative(*level.entities, 1), kRatBox};
  for (const ActorDescription& actor : level.entities->actors) {
    for (const ActorOperation& operation : actor.operations) {
      if (const std::optional<Box3> box = actor_collision_box(operation, 0)) boxes.push_back(*box);
    }
  }
  // More than three shows at least one actor operation added a box.
  ASSERT_GT(boxes.size(), 3u);
  for (const Box3& box : boxes) EXPECT_NE(level_plane_cache(level, box), nullptr);
  ASSERT_TRUE(c.session.game_active());
  const WorldState& world = *c.session.current_world;
  EXPECT_EQ(world.skill, 2u);
  EXPECT_EQ(world.tick, 4096u);
  EXPECT_EQ(message_text(world.messages[0]), "First room");
  EXPECT_FALSE(c.session.previous_world || c.session.extrapolated_a || c.session.extrapolated_b);
  EXPECT_EQ(c.session.logic_clock, 0.0f);
  // The camera keeps only the player's new yaw and zeroes the rest.
  EXPECT_EQ(c.session.camera, (CameraControllerState{world.player.yaw, 0, 0, 0, 0}));
  EXPECT_EQ(c.session.movement_input, MovementInputState{});
  EXPECT_EQ(c.session.button_input, ButtonInputState{});
  EXPECT_EQ(c.audio.calls, (std::vector<std::string>{"stop sounds", "stop music", "music 2..5"}));
  EXPECT_EQ(c.last_played(), 1u);
  EXPECT_TRUE(c.logged_graph_lines());
}

// Map 0, and a map the map list does not have (a typo at the console), are refused before
// anything of the running game is stopped or dropped.
TEST(GoToMap, MapZeroAndAMapNotInTheListChangeNothing) {
  // Index 4 is just past the four maps 0..3.
  const std::pair<std::uint32_t, const char*> cases[] = {{0, "Can't go to map 0!"},
                                                         {4, "Map with index 4 not found!"},
                                                         {999, "Map with index 999 not found!"}};
  for (const auto& [map, line] : cases) {
    SCOPED_TRACE(map);
    // A fresh case for each index, so every refusal starts from a freshly started map 1.
    StartCase c;
    c.go(1);
    c.game.take_log();
    c.audio.calls.clear();
    c.session.logic_clock = 3;
    const WorldState before = *c.session.current_world;
    c.go(map);
    EXPECT_EQ(c.game.take_log(), std::vector<std::string>{line});
    EXPECT_TRUE(c.audio.calls.empty());
    EXPECT_EQ(*c.session.current_world, before);
    ASSERT_TRUE(c.session.level_present());
    EXPECT_EQ(c.session.level->level_index, 1u);
    EXPECT_EQ(c.session.logic_clock, 3.0f);
    EXPECT_EQ(c.last_played(), 1u);
  }
}

// Starting the running map again keeps the graph at the same address and writes no graph lines,
// yet the world restarts at tick 4096 with the new skill.
TEST(GoToMap, TheSameMapAgainKeepsTheLevelButStartsTheWorldOver) {
  StartCase c;
  c.go(1);
  const GlobalNavigationGraph* graph = &c.session.level->navigation_graph;
  const std::size_t nodes = graph->nodes.size();
  c.game.take_log();
  c.session.current_world->tick = 9999;
  c.session.previous_world = *c.session.current_world;
  c.session.extrapolated_a = *c.session.current_world;
  c.session.logic_clock = 0.75f;
  c.session.camera.pitch = 0.3f;
  c.go(1, 3);
  EXPECT_FALSE(c.logged_graph_lines());
  EXPECT_EQ(&c.session.level->navigation_graph, graph);
  EXPECT_EQ(c.session.level->navigation_graph.nodes.size(), nodes);
  EXPECT_EQ(c.session.current_world->tick, 4096u);
  EXPECT_EQ(c.session.current_world->skill, 3u);
  EXPECT_FALSE(c.session.previous_world || c.session.extrapolated_a);
  EXPECT_EQ(c.session.logic_clock, 0.0f);
  EXPECT_EQ(c.session.camera.pitch, 0.0f);
}

// A map whose files are missing is refused with its loader's lines; the running level, world
// and music go on. Without a running game there is still none.
TEST(GoToMap, AMapThatCannotBeLoadedLeavesTheRunningGameAsItWas) {
  StartCase c;
  // With no game running, a failed start leaves the session still without a level or a world.
  EXPECT_FALSE(go_to_map(c.session, 3, 1, nullptr, c.audio));
  EXPECT_FALSE(c.session.level_present() || c.session.game_active());
  EXPECT_TRUE(go_to_map(c.session, 2, 1, nullptr, c.audio));
  c.session.logic_clock = 0.5f;
  // A previous world is kept so the check can show a failed start leaves it in place.
  c.session.previous_world = c.session.current_world;
  c.audio.calls.clear();
  c.game.take_log();
  const WorldState before = *c.session.current_world;
  const LoadedLevel* level = &*c.session.level;
  const std::vector<NavNode> nodes = c.session.level->navigation_graph.nodes;
  EXPECT_FALSE(go_to_map(c.session, 3, 1, nullptr, c.audio));  // its files are missing
  const std::vector<std::string> log = c.game.take_log();
  EXPECT_NE(std::find(log.begin(), log.end(), "Failed to read ZMAP.ANT map file! Error: not_found"), log.end());
  ASSERT_TRUE(c.session.level_present() && c.session.game_active());
  EXPECT_EQ(&*c.session.level, level);
  EXPECT_EQ(c.session.level->level_index, 2u);
  EXPECT_EQ(c.session.level->navigation_graph.nodes, nodes);
  EXPECT_EQ(*c.session.current_world, before);
  EXPECT_TRUE(c.session.previous_world);
  EXPECT_EQ(c.session.logic_clock, 0.5f);
  EXPECT_TRUE(c.audio.calls.empty());
  EXPECT_EQ(c.last_played(), 2u);
}

// 4096 placements walking patrol lists of 16 points each, 8 units apart on a floor: 65,536
// points where actors can stand, more nodes than a graph can number. The floor is the level's
// only polygon, which keeps the standing tests of so many points quick.
test::LevelBuilder overcrowded_floor() {
  test::LevelBuilder level;
  level.begin_object({0, 0, 0}, {2100, 2100, 128});
  level.add_rectangle({0, 0, 128}, {2100, 2100, 128}, test::Facing::up);
  // Point i sits at column i % 256 and row i / 256: the last one, 65535, lands at (2060, 2060),
  // inside the 2100-unit floor.
  for (std::int32_t list = 0; list < 4096; ++list) {
    std::vector<test::WorldPoint> points;
    for (std::int32_t k = 0; k < 16; ++k) {
      const std::int32_t i = list * 16 + k;
      points.push_back({20 + 8 * (i % 256), 20 + 8 * (i / 256), 128});
    }
    // Every placement starts at the same spot and follows its own patrol list.
    level.place(1, {20, 20, 128}, 0, static_cast<std::int16_t>(level.patrol_points(points)));
  }
  return level;
}

TEST(GoToMap, ALevelWithTooManyNavigationNodesIsRefused) {
  test::TestGameSetup setup;
  setup.maps = {{test::plain_room(), "", ""}, {test::plain_room(), "", "cd_tracks_range 2 5\n"},
                {overcrowded_floor(), "", "cd_tracks_range 7 8\n"}};
  test::TestGame game(setup);
  GameSession session = test::make_session(game);
  RecordingAudio audio;
  test::CapturedStdout quiet;
  // Map 1 is started first so the refusal of map 2 can be checked against a running game.
  go_to_map(session, 1, 0, nullptr, audio);
  const WorldState before = *session.current_world;
  game.take_log();
  audio.calls.clear();
  EXPECT_FALSE(go_to_map(session, 2, 0, nullptr, audio));
  ASSERT_TRUE(session.level_present());
  EXPECT_EQ(session.level->level_index, 1u);
  EXPECT_EQ(*session.current_world, before);
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_EQ(session.settings->borrow()->g_last_played_map_index, 1u);
  const std::vector<std::string> log = game.take_log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Map 2 has too many navigation nodes to be played!");
}

// Health and weapon slot come along, but the position is the new map's start, the middle of its
// 384-unit room.
TEST(GoToMap, ACarriedPlayerComesAlong) {
  StartCase c;
  c.go(1);
  c.session.current_world->player.health = 17;
  c.session.current_world->player.inventory[3] = 1;
  c.session.current_world->player.weapon_slot = ToolType::bron_b;
  c.go(2, 1, &c.session.current_world->player);
  const PlayerState& player = c.session.current_world->player;
  EXPECT_EQ(player.health, 17);
  EXPECT_EQ(player.weapon_slot, ToolType::bron_b);
  EXPECT_EQ(player.position, (Vec3{192, 192, 128}));
}

TEST(WarmUpLevel, TwelveTicksWithThePlayerInvisibleMeanwhile) {
  StartCase c;
  c.go(2);
  // The camera yaw set on the next line is not read back by this test.
  c.session.current_world->player.invisible = 1;  // cleared afterwards whatever it was
  c.session.camera.yaw = 0.5f;
  warm_up_level(c.session);
  EXPECT_EQ(c.session.current_world->tick, 4096u + 12);
  EXPECT_EQ(c.session.current_world->player.invisible, 0);
}

// Without a game nothing runs; with a game but no level, the world stays as it was.
TEST(WarmUpLevel, NothingWithoutALevelOrAGame) {
  StartCase c;
  warm_up_level(c.session);  // no game
  EXPECT_FALSE(c.session.game_active());
  c.go(2);
  c.session.level.reset();  // the game goes on without a level
  const WorldState before = *c.session.current_world;
  warm_up_level(c.session);
  EXPECT_EQ(*c.session.current_world, before);
}

// Map 2 is started with skill 0 and warmed up for 12 ticks. Map 0 is refused, yet spectator mode
// is still left.
TEST(ConsoleChangeMap, StartsWarmsUpAndLeavesSpectatorModeEvenForMapZero) {
  StartCase c;
  c.session.spectator = true;
  console_change_map(c.session, 2, 0, c.audio);
  EXPECT_FALSE(c.session.spectator);
  EXPECT_EQ(c.session.current_world->tick, 4096u + 12);
  EXPECT_EQ(c.session.current_world->skill, 0u);

  c.session.spectator = true;
  console_change_map(c.session, 0, 0, c.audio);
  EXPECT_FALSE(c.session.spectator);
}

// A map that cannot be loaded: the game goes on untouched, without warm-up ticks and in the
// mode it was in.
TEST(ConsoleChangeMap, AMapThatCannotBeLoadedChangesNothing) {
  StartCase c;
  console_change_map(c.session, 2, 0, c.audio);
  c.session.spectator = true;
  const WorldState before = *c.session.current_world;
  // Map 3 fails to load, so spectator mode stays and no ticks run.
  console_change_map(c.session, 3, 0, c.audio);
  EXPECT_TRUE(c.session.spectator);
  EXPECT_EQ(*c.session.current_world, before);
  ASSERT_TRUE(c.session.level_present());
  EXPECT_EQ(c.session.level->level_index, 2u);
}

TEST(ConsoleChangeMap, AMapNotInTheListIsOnlyLogged) {
  StartCase c;
  console_change_map(c.session, 2, 0, c.audio);
  c.session.spectator = true;
  c.game.take_log();
  c.audio.calls.clear();
  const WorldState before = *c.session.current_world;
  // Exactly one log line, no sound calls and spectator mode kept.
  console_change_map(c.session, 999, 0, c.audio);
  EXPECT_EQ(c.game.take_log(), std::vector<std::string>{"Map with index 999 not found!"});
  EXPECT_EQ(*c.session.current_world, before);  // no warm-up ticks either
  ASSERT_TRUE(c.session.level_present());
  EXPECT_EQ(c.session.level->level_index, 2u);
  EXPECT_TRUE(c.session.spectator);
  EXPECT_TRUE(c.audio.calls.empty());
}

}  // namespace
}  // namespace vb
