// The demo's maps played in process: the level started as the main loop starts it, its ticks
// run through the frame's tick runner with commands built here, and what each action changed
// read from the world.
#include "demo_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/game_resources.h"
#include "demo_entities.h"
#include "demo_game.h"
#include "game_files/temp_dir.h"
#include "level/level_loading.h"
#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"
#include "program/frame_ticks.h"
#include "scene/room_cluster_bsp.h"
#include "software/software_map_data.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "support/world/mechanics_level.h"
#include "world/entity_boxes.h"
#include "world/world_tick.h"

namespace vb {
namespace {

using namespace demo;

Vec3 at(const Point& p) { return Vec3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])}; }

float ground_distance(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

template <class Pool>
std::size_t live_count(Pool& pool) {
  std::size_t n = 0;
  for_each_live_slot(pool, [&](std::uint32_t, const auto&) { ++n; });
  return n;
}

template <class Pool>
void clear_pool(Pool& pool) {
  for_each_live_slot(pool, [&](std::uint32_t slot, const auto&) { free_pool_slot(pool, slot); });
}

// The demo written once for all the tests here.
const std::string& demo_directory() {
  static const test::TempDir directory;
  static const bool written = write_demo_game(directory.path());
  EXPECT_TRUE(written);
  return directory.path();
}

// What a tick asked of the host: level changes start the level as the main loop does, without
// a loading screen; the end of the game is counted.
class LevelChanges final : public FrameTickActions {
 public:
  explicit LevelChanges(GameSession& session) : session_(session) {}
  void change_level(std::uint32_t map, std::uint32_t skill, const PlayerState& carried) override {
    SilentLevelStartAudio audio;
    go_to_map(session_, map, skill, &carried, audio);
  }
  void end_game() override { ++games_ended; }

  int games_ended = 0;

 private:
  GameSession& session_;
};

// One tick's keys and view.
struct Command {
  float yaw = 0;
  float pitch = 0;  // positive looks down
  float forward = 0;
  float strafe = 0;
  float vertical = 0;  // negative swims up
  bool attack = false;
};

// A map of the demo started at skill 1 as a new game starts it.
class DemoLevel {
 public:
  explicit DemoLevel(std::uint32_t map = kFirstMap) {
    test::CapturedStdout quiet;
    session.settings = std::make_shared<SharedSettings>();
    session.log = std::make_shared<ConsoleLog>();
    session.loader = create_game_data_loader(
        std::make_shared<GameFilesystem>(test::open_quiet_filesystem(demo_directory())), session.log);
    session.resources = load_game_resources(*session.loader);
    SilentLevelStartAudio audio;
    go_to_map(session, map, 1, nullptr, audio);
  }

  WorldState& world() { return *session.current_world; }
  PlayerState& player() { return world().player; }
  const LoadedLevel& level() const { return *session.level; }
  const EntitiesDescription& entities() const { return *session.level->entities; }
  std::uint32_t map() const { return session.level_present() ? session.level->level_index : 0; }

  // The log's lines so far.
  std::vector<std::string> log_lines() const {
    std::vector<std::string> lines;
    for (std::uint64_t n = session.log->first_line; n < session.log->next_line; ++n) lines.emplace_back(session.log->line(n));
    return lines;
  }

  // One world tick through the frame's tick runner, the command's keys held.
  void tick(const Command& command) {
    session.camera.yaw = command.yaw;
    session.camera.pitch = command.pitch;
    session.movement_input = MovementInputState{command.forward, command.strafe, command.vertical, 1.0f, 0, 0, 0};
    session.button_input.attack = command.attack ? 1 : 0;
    run_frame_ticks(session, 1, false, changes);
  }
  void ticks(int count, const Command& command = {}) {
    for (int i = 0; i < count; ++i) tick(command);
  }
  // Ticks with the command until `done` holds; false when it has not after `limit` ticks.
  bool tick_until(const std::function<bool()>& done, int limit, const Command& command = {}) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      tick(command);
    }
    return done();
  }

  // The yaw that faces from the player towards the point.
  float yaw_to(const Vec3& target) {
    const Vec3& p = player().position;
    return std::atan2(-(target[0] - p[0]), target[1] - p[1]);
  }
  // The command that looks from the player's eye at the point.
  Command aim_at(const Vec3& target) {
    const Vec3& p = player().position;
    const float eye = p[2] - 52.0f;
    return Command{yaw_to(target), std::atan2(target[2] - eye, ground_distance(target, p))};
  }

  // Walks towards the point on the ground until within `reach` of it; false when he has not come
  // there after `limit` ticks (or another map started).
  bool walk_to(const Point& target, float reach = 12, int limit = 600) {
    const std::uint32_t start_map = map();
    for (int i = 0; i < limit && map() == start_map; ++i) {
      if (ground_distance(player().position, at(target)) <= reach) return true;
      tick(Command{yaw_to(at(target)), 0, 1});
    }
    return map() == start_map && ground_distance(player().position, at(target)) <= reach;
  }

  // Moves the player as the tick leaves him.
  void put_player(const Point& where) { test::place_player(entities(), world(), at(where)); }

  // The actor placed for the description (each is placed once), present or gone.
  ActorState& actor(DemoActor description) {
    for (ActorState& actor : world().actors) {
      if (actor.description == description) return actor;
    }
    ADD_FAILURE() << "no actor of description " << description;
    return world().actors.front();
  }
  std::uint32_t actor_index(DemoActor description) {
    return static_cast<std::uint32_t>(&actor(description) - world().actors.data());
  }
  const MovingObjectState& mover(DemoMover j) { return world().moving_objects.at(j); }

  std::int32_t inventory(ToolType type) const {
    return session.current_world->player.inventory[static_cast<std::size_t>(type)];
  }

  // Walks to the rifle, then waits until it is raised and can fire.
  void take_rifle() {
    ASSERT_TRUE(walk_to(kRiflePlace, 4));
    ASSERT_TRUE(tick_until([&] { return player().weapon_slot == ToolType::bron_a && player().weapon_switch_timer >= 12; }, 60));
  }

  // Fires at the actor, aiming anew every tick, until `done` holds.
  bool shoot_at(DemoActor description, const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      const ActorState& target = actor(description);
      tick(Command{aim_at(vector_math::add(target.position, Vec3{0, 0, -28})).yaw,
                   aim_at(vector_math::add(target.position, Vec3{0, 0, -28})).pitch, 0, 0, 0, true});
    }
    return done();
  }

  GameSession session;
  LevelChanges changes{session};
};

std::vector<std::string> failure_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    for (const char* word : {"Failed", "failed", "Unknown", "Unexpected", "not found", "Can't", "warning"}) {
      if (line.find(word) != std::string::npos) found.push_back(line);
    }
  }
  return found;
}

TEST(DemoMaps, EachStartsWithoutAFailureOrWarningAndItsRoomsDoNotOverlap) {
  for (const std::uint32_t map : {kFirstMap, kSecondMap}) {
    SCOPED_TRACE(map);
    test::CapturedStderr errors;
    DemoLevel demo(map);
    ASSERT_EQ(demo.map(), map);
    EXPECT_EQ(failure_lines(demo.log_lines()), std::vector<std::string>{});
    // What the renderers build of the map, with its room-cluster tree.
    std::vector<std::string> warnings;
    const RoomClusterBsp tree = build_room_cluster_bsp(demo.level().map_objects->objects,
                                                       [&](std::string_view line) { warnings.emplace_back(line); });
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_FALSE(tree.nodes.empty());
    ConsoleLog log;
    const std::unique_ptr<SoftwareMapData> data = load_software_map_data(
        {*demo.session.loader, log, *demo.session.resources.game_params, *demo.session.resources.map_list,
         *demo.session.resources.material_table},
        map);
    ASSERT_NE(data, nullptr);
    std::vector<std::string> lines;
    for (std::uint64_t n = log.first_line; n < log.next_line; ++n) lines.emplace_back(log.line(n));
    EXPECT_EQ(failure_lines(lines), std::vector<std::string>{});
    EXPECT_EQ(errors.take(), "");
  }
}


// What the software renderer makes of map 1: the mirror in the hall, sky over the yard (and
// the vault of map 2), snow falling there, and the mist over the pool.
TEST(DemoMaps, TheRendererFindsTheMirrorTheSkyTheSnowAndTheMist) {
  DemoLevel demo;
  ConsoleLog log;
  const GameResources& resources = demo.session.resources;
  const auto map_data = [&](std::uint32_t map) {
    return load_software_map_data(
        {*demo.session.loader, log, *resources.game_params, *resources.map_list, *resources.material_table}, map);
  };
  const std::unique_ptr<SoftwareMapData> first = map_data(kFirstMap);
  ASSERT_NE(first, nullptr);
  // The map object holding each point of the map.
  const auto holder = [&](const SoftwareMapData& data, const Box& box) {
    std::vector<std::uint32_t> found;
    for (std::uint32_t i = 0; i < data.map_objects.size(); ++i) {
      const MapIntBox& b = data.map_objects[i].box;
      bool inside = true;
      for (int axis = 0; axis < 3; ++axis) {
        inside = inside && b.centre[axis] - b.half_extent[axis] <= box.min[axis] &&
                 box.max[axis] <= b.centre[axis] + b.half_extent[axis];
      }
      if (inside) found.push_back(i);
    }
    return found;
  };
  const auto any = [](const SoftwareMapData& data, const std::vector<std::uint32_t>& objects, bool MapObjectDraw::*flag) {
    return std::any_of(objects.begin(), objects.end(), [&](std::uint32_t i) { return data.object_draws[i].*flag; });
  };
  EXPECT_TRUE(any(*first, holder(*first, kMirror), &MapObjectDraw::has_mirror));
  EXPECT_TRUE(any(*first, holder(*first, {{kYard.min[0], kYard.min[1], 0}, {kYard.max[0], kYard.max[1], 0}}),
                  &MapObjectDraw::has_sky));
  EXPECT_EQ(first->record.precipitation, 1u);  // snow
  EXPECT_FALSE(first->rain_snow_tree.items.empty());
  ASSERT_EQ(first->fog_volumes.size(), 1u);
  EXPECT_EQ(first->fog_volumes[0].min_x, static_cast<float>(kFogVolume.min[0]));
  EXPECT_EQ(first->fog_volumes[0].max_z, static_cast<float>(kFogVolume.max[2]));
  EXPECT_TRUE(std::any_of(first->object_draws.begin(), first->object_draws.end(),
                          [](const MapObjectDraw& draw) { return draw.has_billboards; }));  // the glass pane

  const std::unique_ptr<SoftwareMapData> second = map_data(kSecondMap);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(any(*second, holder(*second, {{kVault.min[0], kVault.min[1], 0}, {kVault.max[0], kVault.max[1], 0}}),
                  &MapObjectDraw::has_sky));
}

TEST(DemoMaps, OneMapObjectIsMarkedThePlaqueWithItsNote) {
  DemoLevel demo;
  const std::vector<LitObjectBox>& marked = demo.level().lit_object_boxes;
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].first_light, kPlaqueNote);
  const Box3& box = marked[0].box;
  EXPECT_LE(box.min_x, static_cast<float>(kPlaque.min[0]));
  EXPECT_GE(box.max_x, static_cast<float>(kPlaque.max[0]));
  EXPECT_GE(box.max_y, static_cast<float>(kPlaque.max[1]));
  EXPECT_TRUE(read_resource(*demo.session.loader->filesystem, copy_upper_file_name("NOTE001.BMP")));
}

TEST(DemoMaps, ThePlayerWalksAndTakesTheRifleAndItsAmmunition) {
  DemoLevel demo;
  const Vec3 start = demo.player().position;
  EXPECT_EQ(start, at(kPlayerStart));
  demo.ticks(15, Command{demo.player().yaw, 0, 1});
  EXPECT_GT(demo.player().position[0], start[0] + 40) << "he does not walk";
  EXPECT_EQ(demo.player().position[1], start[1]);
  EXPECT_EQ(demo.inventory(ToolType::bron_a), 0);

  demo.take_rifle();
  EXPECT_EQ(demo.inventory(ToolType::bron_a), 1);
  EXPECT_EQ(demo.inventory(ToolType::pocisk_a), static_cast<std::int32_t>(kRoundsWithRifle));
  EXPECT_EQ(demo.actor(kRifleItem).active, 0);
  ASSERT_TRUE(demo.walk_to(kAmmoPlace, 4));
  EXPECT_EQ(demo.inventory(ToolType::pocisk_a), static_cast<std::int32_t>(kRoundsWithRifle + kRoundsInAmmoBox));

  // A use fires one bolt and spends one round.
  demo.ticks(2, Command{demo.player().yaw, 0, 0, 0, 0, true});
  EXPECT_EQ(demo.inventory(ToolType::pocisk_a), static_cast<std::int32_t>(kRoundsWithRifle + kRoundsInAmmoBox - 1));
  std::uint32_t bolts = 0;
  for_each_live_slot(demo.world().projectiles, [&](std::uint32_t, const Projectile& p) { bolts += p.shooter == kPlayerOwner; });
  EXPECT_EQ(bolts, 1u);
}

TEST(DemoMaps, TheDoorOpensWhenThePlayerWalksIntoIt) {
  DemoLevel demo;
  ASSERT_TRUE(demo.walk_to(kHallDoorApproach, 6));
  const Command ahead{demo.yaw_to(at(centre_of(kArena))), 0, 1};
  demo.ticks(5, ahead);
  EXPECT_LT(demo.player().position[0], static_cast<float>(kHallDoorSlab.min[0])) << "he walked through the door";
  EXPECT_NE(demo.mover(kHallDoor).timer, 0u);
  ASSERT_TRUE(demo.tick_until([&] { return demo.mover(kHallDoor).state == MovingObjectPhase::open; }, 60, ahead));
  EXPECT_EQ(demo.mover(kHallDoor).offset, static_cast<float>(kDoorTravel));
  ASSERT_TRUE(demo.walk_to({900, 256, kFloor}));
}

TEST(DemoMaps, TheLiftCarriesThePlayerToTheKeyCardWhichOpensTheLockedDoor) {
  DemoLevel demo;
  // Without the card the locked door stays shut and says which card it wants.
  demo.put_player(kLockedDoorApproach);
  const Command east{demo.yaw_to(at(centre_of(kYard))), 0, 1};
  demo.ticks(40, east);
  EXPECT_EQ(demo.mover(kLockedDoor).state, MovingObjectPhase::closed);
  EXPECT_EQ(demo.player().key_message, ToolType::karta_a);
  EXPECT_LT(demo.player().position[0], static_cast<float>(kLockedDoorSlab.min[0]));

  // The ledge is too high to climb; he steps onto the lift, which takes him up.
  demo.put_player(kLiftApproach);
  ASSERT_TRUE(demo.walk_to(floor_of(kLiftPlatform), 4, 60));
  EXPECT_NEAR(demo.player().position[2], kLiftPlatform.min[2], 2.0f);
  ASSERT_TRUE(demo.tick_until([&] { return demo.mover(kLift).state == MovingObjectPhase::open; }, 60));
  EXPECT_NEAR(demo.player().position[2], kLiftPlatform.min[2] - kLiftTravel, 2.0f);
  ASSERT_TRUE(demo.walk_to(kKeyCardPlace, 4, 120));
  EXPECT_EQ(demo.inventory(ToolType::karta_a), 1);
  EXPECT_NEAR(demo.player().position[2], kLedge.min[2], 2.0f);

  // Off the ledge's edge, down to the floor and to the door.
  ASSERT_TRUE(demo.walk_to({kKeyCardPlace[0], kLedge.max[1] + 40, kFloor}, 12, 120));
  ASSERT_TRUE(demo.tick_until([&] { return demo.player().on_ground == 1; }, 30));
  EXPECT_NEAR(demo.player().position[2], kFloor, 1.0f);
  ASSERT_TRUE(demo.walk_to(kLockedDoorApproach, 8, 120));
  ASSERT_TRUE(demo.tick_until([&] { return demo.mover(kLockedDoor).state == MovingObjectPhase::open; }, 60, east));
  ASSERT_TRUE(demo.walk_to({1650, 256, kFloor}));
}

TEST(DemoMaps, TheSwitchPanelOpensTheGateToTheArmour) {
  DemoLevel demo;
  demo.put_player({kSwitchPanelApproach[0] - 40, kSwitchPanelApproach[1], kFloor});
  EXPECT_EQ(demo.mover(kGate).state, MovingObjectPhase::closed);
  // The gate itself does not open to a touch.
  demo.put_player({960, 480, kFloor});
  demo.ticks(30, Command{demo.yaw_to(at(kArmourPlace)), 0, 1});
  EXPECT_EQ(demo.mover(kGate).state, MovingObjectPhase::closed);
  EXPECT_EQ(demo.player().armour, 0);

  ASSERT_TRUE(demo.walk_to(kSwitchPanelApproach, 4));
  demo.ticks(3, Command{demo.yaw_to(at(centre_of(kSwitchPanelBox))), 0, 1});
  ASSERT_TRUE(demo.tick_until([&] { return demo.mover(kSwitchPanel).state == MovingObjectPhase::opening; }, 30));
  ASSERT_TRUE(demo.tick_until([&] { return demo.mover(kGate).state == MovingObjectPhase::open; }, 80));
  ASSERT_TRUE(demo.walk_to(kArmourPlace, 6));
  EXPECT_EQ(demo.player().armour, static_cast<std::int32_t>(kArmourInVest));
}

TEST(DemoMaps, TheGlassBreaksWhenShotAndTheHealthBehindItCanBeTaken) {
  DemoLevel demo;
  demo.take_rifle();
  demo.put_player({320, 96, kFloor});
  const Command north{demo.yaw_to(at(kHealthPlace)), 0, 1};
  demo.ticks(30, north);
  EXPECT_GT(demo.player().position[1], 0.0f) << "he walked through the glass";
  EXPECT_EQ(demo.actor(kHealthItem).active, 1);

  const std::uint32_t pane = [&] {
    const std::vector<MapPolygon>& polygons = demo.level().polygons->polygons;
    return static_cast<std::uint32_t>(std::find_if(polygons.begin(), polygons.end(),
                                                   [](const MapPolygon& p) { return p.texture == 1002; }) -
                                      polygons.begin());
  }();
  ASSERT_LT(pane, demo.level().polygons->polygons.size());
  EXPECT_FALSE(polygon_disabled(demo.world().disabled_polygons, pane));
  demo.put_player({320, 96, kFloor});
  ASSERT_TRUE(demo.tick_until([&] { return polygon_disabled(demo.world().disabled_polygons, pane); }, 60,
                              Command{north.yaw, 0.2f, 0, 0, 0, true}));
  ASSERT_TRUE(demo.walk_to(kHealthPlace, 6));
  EXPECT_EQ(demo.actor(kHealthItem).active, 0);
  EXPECT_EQ(demo.inventory(ToolType::apteczka), static_cast<std::int32_t>(kHealthInKit));  // kept: he had full health
}

TEST(DemoMaps, TheTrooperPatrolsSeesThePlayerChasesAndShoots) {
  DemoLevel demo;
  // Behind the closed door he is out of its sight: it walks to its second point and back.
  float peak = 0, back = 1e9f;
  for (int i = 0; i < 800; ++i) {
    demo.tick({});
    const float y = demo.actor(kTrooper).position[1];
    if (y > peak) {
      peak = y;
      back = y;
    }
    back = std::min(back, y);
  }
  EXPECT_EQ(demo.actor(kTrooper).alerted, 0);
  EXPECT_EQ(demo.actor(kTrooper).operation, kPatrolling);
  EXPECT_GT(peak, static_cast<float>(kTrooperPatrol[1][1]) - 8);
  EXPECT_LT(back, static_cast<float>(kTrooperPatrol[0][1]) + 8);

  // In the arena, in front of it.
  const std::uint32_t trooper = demo.actor_index(kTrooper);
  const Vec3 seen_at{800, 256, kFloor};
  demo.put_player({800, 256, kFloor});
  demo.world().actors[trooper].yaw = std::atan2(-(seen_at[0] - demo.actor(kTrooper).position[0]),
                                                seen_at[1] - demo.actor(kTrooper).position[1]);
  ASSERT_TRUE(demo.tick_until([&] { return demo.actor(kTrooper).alerted == 1; }, 10));
  EXPECT_EQ(demo.actor(kTrooper).target, kPlayerOwner);
  ASSERT_TRUE(demo.actor(kTrooper).last_seen.has_value());
  EXPECT_LT(ground_distance(*demo.actor(kTrooper).last_seen, seen_at), 1.0f);
  ASSERT_TRUE(demo.tick_until([&] { return demo.actor(kTrooper).ammunition < static_cast<std::int32_t>(kEnemyRounds); }, 40))
      << "it does not shoot";
  ASSERT_TRUE(demo.tick_until([&] { return demo.player().health < 100; }, 120)) << "no bolt hit him";

  // Out of its sight again (back in the hall behind the closed door) he is hunted where it saw
  // him last.
  demo.put_player(kPlayerStart);
  const float before = ground_distance(demo.actor(kTrooper).position, seen_at);
  ASSERT_TRUE(demo.tick_until([&] { return ground_distance(demo.actor(kTrooper).position, seen_at) < 40; }, 300));
  EXPECT_GT(before, 60.0f);
  EXPECT_NE(demo.actor(kTrooper).operation, kPatrolling);
}

TEST(DemoMaps, ShotsHurtTheTrooperUntilItDiesAndTheBomberExplodes) {
  DemoLevel demo;
  demo.take_rifle();
  demo.put_player({800, 256, kFloor});
  std::vector<std::int32_t> health{demo.actor(kTrooper).health};
  ASSERT_TRUE(demo.shoot_at(kTrooper, [&] {
    if (demo.actor(kTrooper).health != health.back()) health.push_back(demo.actor(kTrooper).health);
    return demo.actor(kTrooper).health == 0;
  }));
  EXPECT_EQ(health, (std::vector<std::int32_t>{60, 35, 10, 0}));
  demo.ticks(2);
  EXPECT_EQ(demo.actor(kTrooper).operation, kDead);
  EXPECT_EQ(demo.actor(kTrooper).active, 1);  // it lies there
  EXPECT_EQ(demo.actor(kTrooper).box_index, kNoIndex);

  demo.put_player({kBomberPlace[0] - 120, kBomberPlace[1], kFloor});
  ASSERT_TRUE(demo.shoot_at(kBomber, [&] { return demo.actor(kBomber).health == 0; }));
  ASSERT_TRUE(demo.tick_until([&] { return demo.actor(kBomber).operation == kDead; }, 3));
  // Its blast: debris flies, and it burns what stands near (its bolts still flying are taken away).
  clear_pool(demo.world().projectiles);
  const std::int32_t before = demo.player().health + demo.player().armour;
  ASSERT_TRUE(demo.tick_until([&] { return demo.actor(kBomber).operation == kBurningOut; }, 6));
  EXPECT_LT(demo.player().health + demo.player().armour, before);
  EXPECT_GT(live_count(demo.world().debris), 0u);
  ASSERT_TRUE(demo.tick_until([&] { return demo.actor(kBomber).active == 0; }, 16));
}

TEST(DemoMaps, ThePoolLetsThePlayerSwimAndClimbOutUpItsRamp) {
  DemoLevel demo;
  demo.put_player(kPoolDeep);
  demo.ticks(2);
  EXPECT_EQ(demo.player().in_liquid, 1);
  const float deep = demo.player().position[2];
  demo.ticks(30, Command{0, 0, 0, 0, -1});
  EXPECT_LT(demo.player().position[2], deep - 40) << "he does not swim up";
  EXPECT_EQ(demo.player().in_liquid, 1);
  ASSERT_TRUE(demo.walk_to({2120, 640, kFloor}, 12, 300));
  EXPECT_EQ(demo.player().in_liquid, 0);
  EXPECT_NEAR(demo.player().position[2], kFloor, 1.0f);
}

TEST(DemoMaps, TheYardsExitStartsTheSecondMapWhoseEndEndsTheGame) {
  DemoLevel demo;
  demo.put_player({1700, 256, kFloor});
  ASSERT_TRUE(demo.walk_to(floor_of(kExitToSecondMap), 12, 200) || demo.map() == kSecondMap);
  demo.ticks(2);
  ASSERT_EQ(demo.map(), kSecondMap);
  EXPECT_EQ(demo.player().position, at(kSecondMapStart));
  EXPECT_EQ(demo.changes.games_ended, 0);
  ASSERT_TRUE(demo.tick_until([&] { return demo.changes.games_ended != 0; }, 300,
                              Command{demo.yaw_to(at(floor_of(kEndOfGame))), 0, 1}));
  EXPECT_GT(demo.player().position[0], static_cast<float>(kEndOfGame.min[0]) - 20);
}

}  // namespace
}  // namespace vb
