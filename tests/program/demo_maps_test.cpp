// The demo's maps played in process: the level started as the main loop starts it, its ticks
// run through the frame's tick runner with commands built here, and what each action changed
// read from the world.
#include "demo_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/bmp_picture.h"
#include "data/game_resources.h"
#include "data/map_list.h"
#include "demo_entities.h"
#include "demo_game.h"
#include "game_files/temp_dir.h"
#include "level/level_loading.h"
#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"
#include "world/player/player_tools.h"
#include "world_state/world_message.h"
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
  EXPECT_TRUE(
      read_resource(*demo.session.loader->filesystem, copy_upper_file_name("NOTE001.BMP"), test::kTestFileSizeLimit));
}

// A picture of the game's files as drawn: pixel (x, y) counted from the top-left corner,
// 0xAARRGGBB.
class Picture {
 public:
  Picture(GameFilesystem& files, ConsoleLog& log, const char* name) {
    IoResult<GameFileStream> stream = open_game_file_stream(files, copy_upper_file_name(name));
    if (!stream) return;
    if (IoResult<BmpImage> read = read_bmp(stream->source(), log)) image_ = std::move(*read);
  }
  std::int32_t width() const { return static_cast<std::int32_t>(image_.width); }
  std::int32_t height() const { return static_cast<std::int32_t>(image_.height); }
  std::uint32_t at(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    const std::size_t i = 4 * (static_cast<std::size_t>(height() - 1 - y) * image_.width + static_cast<std::size_t>(x));
    const std::uint8_t* p = &image_.pixels[i];
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  // The mean position of the pixels of the colour; nothing when none has it.
  std::optional<std::array<double, 2>> centroid(std::uint32_t colour) const {
    double sx = 0, sy = 0, n = 0;
    for (std::int32_t y = 0; y < height(); ++y) {
      for (std::int32_t x = 0; x < width(); ++x) {
        if (at(x, y) != colour) continue;
        sx += x + 0.5;
        sy += y + 0.5;
        ++n;
      }
    }
    if (n == 0) return std::nullopt;
    return std::array<double, 2>{sx / n, sy / n};
  }

 private:
  BmpImage image_;
};

// The plaque's plan read as the player reads it: standing before the plaque and facing it,
// what lies ahead of him is up the page and what lies to his right (where a step right takes
// him) is on its right; each room, door, the pool and the exit has its mark where the map has
// it.
TEST(DemoMaps, ThePlaquesPlanShowsTheMapAsThePlayerFacingItFindsIt) {
  DemoLevel demo;
  const Point plaque = centre_of(kPlaque);
  const Point before = {plaque[0], plaque[1] - 96, kFloor};
  demo.put_player(before);
  demo.ticks(5);  // settle on the floor
  const Vec3 stood = demo.player().position;
  const float facing = demo.yaw_to(at(plaque));
  demo.ticks(8, Command{facing, 0, 0, 1});  // a step right
  const Vec3 stepped = demo.player().position;
  const std::array<double, 2> ahead = {static_cast<double>(plaque[0]) - stood[0], static_cast<double>(plaque[1]) - stood[1]};
  const std::array<double, 2> right = {stepped[0] - stood[0], stepped[1] - stood[1]};
  ASSERT_GT(std::hypot(right[0], right[1]), 8.0);
  ASSERT_LT(std::abs(ahead[0] * right[0] + ahead[1] * right[1]), 0.2 * std::hypot(ahead[0], ahead[1]) * std::hypot(right[0], right[1]));

  const Picture plan(*demo.session.loader->filesystem, *demo.session.log, "NOTE001.BMP");
  ASSERT_GT(plan.width(), 0);
  // Three marks of one colour each fix where the plan puts any point of the map.
  const auto start = plan.centroid(kPlanStart), water = plan.centroid(kPlanWater), exit = plan.centroid(kPlanExit);
  ASSERT_TRUE(start && water && exit);
  const auto flat = [](const Point& p) { return std::array<double, 2>{static_cast<double>(p[0]), static_cast<double>(p[1])}; };
  const std::array<double, 2> w0 = flat(kPlayerStart), w1 = flat(centre_of(kPool)), w2 = flat(centre_of(kExitToSecondMap));
  // The linear part A maps the world's differences w1 - w0, w2 - w0 onto the picture's.
  const double a = w1[0] - w0[0], b = w2[0] - w0[0], c = w1[1] - w0[1], d = w2[1] - w0[1];
  const double det = a * d - b * c;
  ASSERT_NE(det, 0.0);
  std::array<std::array<double, 2>, 2> linear{};
  for (int row = 0; row < 2; ++row) {
    const double p1 = (*water)[row] - (*start)[row], p2 = (*exit)[row] - (*start)[row];
    linear[row] = {(p1 * d - p2 * c) / det, (p2 * a - p1 * b) / det};
  }
  const auto direction = [&](const std::array<double, 2>& v) {
    return std::array<double, 2>{linear[0][0] * v[0] + linear[0][1] * v[1], linear[1][0] * v[0] + linear[1][1] * v[1]};
  };
  const auto place = [&](const Point& p) {
    const std::array<double, 2> v = direction({flat(p)[0] - w0[0], flat(p)[1] - w0[1]});
    return std::array<std::int32_t, 2>{static_cast<std::int32_t>(std::floor((*start)[0] + v[0])),
                                       static_cast<std::int32_t>(std::floor((*start)[1] + v[1]))};
  };
  const std::array<double, 2> page_right = direction(right), page_ahead = direction(ahead);
  EXPECT_GT(page_right[0], 4 * std::abs(page_right[1])) << "a step right goes " << page_right[0] << ", " << page_right[1];
  EXPECT_LT(page_ahead[1], -4 * std::abs(page_ahead[0])) << "ahead goes " << page_ahead[0] << ", " << page_ahead[1];

  struct Mark {
    const char* name;
    Point where;
    std::uint32_t colour;
  };
  for (const Mark& mark : {Mark{"hall", centre_of(kHall), kPlanFloor}, Mark{"niche", centre_of(kNiche), kPlanFloor},
                           Mark{"arena", centre_of(kArena), kPlanFloor}, Mark{"armoury", centre_of(kArmoury), kPlanFloor},
                           Mark{"yard", centre_of(kYard), kPlanFloor},
                           Mark{"pool", centre_of(kPool), kPlanWater}, Mark{"hall door", centre_of(kHallDoorSlab), kPlanDoor},
                           Mark{"gate", centre_of(kGateSlab), kPlanDoor}, Mark{"locked door", centre_of(kLockedDoorSlab), kPlanDoor},
                           Mark{"exit", centre_of(kExitToSecondMap), kPlanExit}}) {
    const auto [x, y] = place(mark.where);
    EXPECT_EQ(plan.at(x, y), mark.colour) << mark.name << " at " << x << ", " << y;
  }
}

// A text a player can read: some letters, not only spaces and punctuation.
bool has_words(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// Every text the game shows from the demo's tables has its words: the lines of TEXT.STD that
// the messages and the menu show, the names of the tools that the weapon keys and the messages
// name, and each map's title, which starts the map and heads its saved games on the Load page.
TEST(DemoTexts, EveryTextTheGameShowsFromTheTablesHasItsWords) {
  struct Line {
    std::size_t index;
    const char* shown_as;
  };
  const std::shared_ptr<const StringTable> table = DemoLevel().session.resources.string_table;
  ASSERT_NE(table, nullptr);
  const StringTable& strings = *table;
  for (const Line& line : {Line{0, "the weapon taken up"}, Line{1, "no ammunition for the weapon"},
                           Line{2, "a weapon the player has not"}, Line{5, "an item picked up"}, Line{13, "Load title"},
                           Line{14, "Save title"}, Line{15, "Save title while typing"}, Line{16, "an empty slot"},
                           Line{19, "invert mouse switch"}, Line{20, "mouse switch"}, Line{23, "always run switch"},
                           Line{39, "a switch off"}, Line{40, "a switch on"}, Line{47, "no antialiasing"},
                           Line{65, "a slot's level"}, Line{66, "a slot's skill"}, Line{67, "a slot's kills"},
                           Line{68, "a slot's enemies"}}) {
    EXPECT_TRUE(has_words(strings.text(line.index))) << line.index << ", " << line.shown_as;
  }
  for (const std::uint32_t map : {kFirstMap, kSecondMap}) {
    SCOPED_TRACE(map);
    DemoLevel demo(map);
    ASSERT_EQ(demo.map(), map);
    const MapRecord* record = find_map(*demo.session.resources.map_list, map);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(has_words(record->game_kind_text)) << "title \"" << record->game_kind_text << "\"";
    const WorldMessage& started = demo.world().messages[(demo.world().message_count - 1) % kMessageCount];
    EXPECT_EQ(message_text(started), record->game_kind_text);
    for (std::uint32_t slot = kKickSlot; slot <= kLastWeaponSlot; ++slot) {
      const ToolDescription* tool = slot_tool(demo.entities(), slot);
      EXPECT_TRUE(tool && has_words(tool->nazwa)) << "weapon slot " << slot;
    }
    for (std::size_t t = 0; t < demo.entities().tools.size(); ++t) {
      EXPECT_TRUE(has_words(demo.entities().tools[t].nazwa)) << "tool " << t;
    }
  }
}

// The key of a weapon the demo does not give says which weapon the player lacks (key 1 is the
// kick, which the demo names but never lets start).
TEST(DemoTexts, AWeaponKeyOfAWeaponNotHeldNamesIt) {
  DemoLevel demo;
  const std::string_view prefix = demo.session.resources.string_table->text(2);
  ASSERT_TRUE(has_words(prefix));
  for (const std::uint8_t key : {1, 3, 6, 10}) {
    SCOPED_TRACE(static_cast<int>(key));
    const std::uint32_t posted = demo.world().message_count;
    demo.session.button_input.weapon_choice = key;
    demo.tick({});
    ASSERT_EQ(demo.world().message_count, posted + 1);
    const std::string_view text = message_text(demo.world().messages[posted % kMessageCount]);
    ASSERT_TRUE(text.starts_with(prefix)) << text;
    EXPECT_TRUE(has_words(text.substr(prefix.size()))) << "\"" << text << "\"";
  }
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
  // A bolt every one and a half seconds, scattered: not every one hits.
  ASSERT_TRUE(demo.tick_until([&] { return demo.player().health < 100; }, 300)) << "no bolt hit him";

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

// What the two enemies did to a player who stood still at full health where they knew of him.
struct EnemyRecord {
  int shots = 0;         // bolts fired
  int hits = 0;          // bolts that hurt him
  float nearest = 1e9f;  // ground distance to him while he lived, at its least
};
struct StandStill {
  std::int32_t health = 0;
  std::array<EnemyRecord, 2> enemies;  // the trooper, the bomber
};

std::ostream& operator<<(std::ostream& out, const StandStill& s) {
  out << "health " << s.health;
  for (std::size_t e = 0; e < s.enemies.size(); ++e) {
    out << (e == 0 ? "; trooper" : "; bomber") << ": shots " << s.enemies[e].shots << ", hits " << s.enemies[e].hits
        << ", nearest " << s.enemies[e].nearest;
  }
  return out;
}

// Puts the player at `where`, alerts both enemies (as a shot nearby would) and lets `ticks` ticks
// pass with no input, or fewer when he dies. An enemy's hits are its bolts that ended in a tick
// in which he lost health: those flying near him before the tick and gone after it, and those
// fired in the tick and not flying after it.
StandStill stand_still(DemoLevel& demo, const Point& where, int ticks) {
  demo.put_player(where);
  const std::array<DemoActor, 2> kinds = {kTrooper, kBomber};
  for (const DemoActor kind : kinds) demo.actor(kind).alerted = 1;
  std::array<std::uint32_t, 2> index{};
  for (std::size_t e = 0; e < kinds.size(); ++e) index[e] = demo.actor_index(kinds[e]);
  auto& bolts = demo.world().projectiles;
  StandStill result;
  for (int t = 0; t < ticks && demo.player().health > 0; ++t) {
    struct Flying {
      std::uint32_t slot;
      std::uint32_t generation;
      std::size_t enemy;
      bool near;
    };
    std::vector<Flying> before;
    const Vec3 middle = vector_math::add(demo.player().position, Vec3{0, 0, -28});
    for_each_live_slot(bolts, [&](std::uint32_t slot, const Projectile& p) {
      for (std::size_t e = 0; e < index.size(); ++e) {
        const Vec3 d = vector_math::sub(p.position, middle);
        if (p.shooter == index[e]) before.push_back({slot, bolts.slots[slot].generation, e, vector_math::dot(d, d) < 64 * 64});
      }
    });
    std::array<std::int32_t, 2> rounds{};
    for (std::size_t e = 0; e < index.size(); ++e) rounds[e] = demo.world().actors[index[e]].ammunition;
    const std::int32_t health = demo.player().health;
    demo.tick({});
    const auto flying_before = [&](std::uint32_t slot) {
      return std::any_of(before.begin(), before.end(), [&](const Flying& f) {
        return f.slot == slot && f.generation == bolts.slots[slot].generation;
      });
    };
    std::array<int, 2> new_bolts{};
    for_each_live_slot(bolts, [&](std::uint32_t slot, const Projectile& p) {
      for (std::size_t e = 0; e < index.size(); ++e) new_bolts[e] += p.shooter == index[e] && !flying_before(slot);
    });
    for (std::size_t e = 0; e < index.size(); ++e) {
      const ActorState& enemy = demo.world().actors[index[e]];
      const int fired = rounds[e] - enemy.ammunition;
      result.enemies[e].shots += fired;
      if (demo.player().health < health) result.enemies[e].hits += fired - new_bolts[e];
      if (enemy.health != 0 && demo.player().health > 0) {
        result.enemies[e].nearest = std::min(result.enemies[e].nearest, ground_distance(enemy.position, demo.player().position));
      }
    }
    if (demo.player().health < health) {
      for (const Flying& f : before) {
        const bool gone = !pool_slot_live(bolts, f.slot) || bolts.slots[f.slot].generation != f.generation;
        result.enemies[f.enemy].hits += f.near && gone;
      }
    }
  }
  result.health = demo.player().health;
  return result;
}

// On Normal, a player who stands still in the open outlives both enemies' fire for ten seconds
// wherever in the arena they find him, and they fight him from a distance: they stop to shoot
// instead of running up to him (and then circling him, out of his aim).
TEST(DemoMaps, APlayerStandingStillOnNormalOutlastsBothEnemiesForTenSecondsWhileTheyShootFromAfar) {
  const struct {
    const char* name;
    Point where;
  } kPlaces[] = {
      {"inside the hall's door", {832, 256, kFloor}},
      {"in the middle", {1152, 256, kFloor}},
      {"before the locked door", {1440, 256, kFloor}},
      {"in the near corner", {832, 48, kFloor}},
  };
  for (const auto& place : kPlaces) {
    SCOPED_TRACE(place.name);
    DemoLevel demo;
    ASSERT_EQ(demo.world().skill, 1u);  // Normal
    ASSERT_EQ(demo.player().health, 100);
    const StandStill s = stand_still(demo, place.where, 300);
    EXPECT_GT(s.health, 0) << s;
    EXPECT_LT(s.health, 100) << "he was never hurt; " << s;
    EXPECT_GE(s.enemies[0].hits + s.enemies[1].hits, 2) << s;
    for (std::size_t e = 0; e < s.enemies.size(); ++e) {
      SCOPED_TRACE(e == 0 ? "trooper" : "bomber");
      EXPECT_GE(s.enemies[e].shots, 3) << s;
      EXPECT_GE(s.enemies[e].nearest, 100.0f) << s;
    }
  }
}

// The fight still kills: a player who goes on standing there dies of their bolts.
TEST(DemoMaps, APlayerWhoGoesOnStandingStillDies) {
  DemoLevel demo;
  const StandStill s = stand_still(demo, {832, 256, kFloor}, 60 * 30);
  EXPECT_EQ(s.health, 0) << s;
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
