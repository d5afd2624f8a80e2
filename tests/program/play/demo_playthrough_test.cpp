// The demo played through from its menu to its end, once in each renderer mode, the way a
// player plays it: keys and the mouse only. A pilot steers the player from the game's own
// state, a frame at a time: the mouse turns the view towards where he should go (or at what he
// should hit), W walks while he faces it, the left button fires while he aims.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "demo_entities.h"
#include "demo_game.h"
#include "demo_maps.h"
#include "demo_tables.h"
#include "game_files/temp_dir.h"
#include "support_program/in_process_game.h"

namespace vb::test {
namespace {

using demo::Point;

constexpr float kPi = 3.14159265f;
constexpr float kEyeHeight = 52;

Vec3 at(const Point& p) { return Vec3{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])}; }
float ground_distance(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }
float wrapped(float angle) {
  while (angle > kPi) angle -= 2 * kPi;
  while (angle < -kPi) angle += 2 * kPi;
  return angle;
}

MenuPage page_of(const GameProgram& program) { return program.menu ? program.menu->page : MenuPage::closed; }

std::int32_t inventory(const GameProgram& program, ToolType type) {
  const PlayerState* player = player_of(program);
  return player ? player->inventory[static_cast<std::size_t>(type)] : -1;
}

const ActorState* actor_of(const GameProgram& program, demo::DemoActor description) {
  if (!program.session || !program.session->current_world) return nullptr;
  for (const ActorState& actor : program.session->current_world->actors) {
    if (actor.description == description) return &actor;
  }
  return nullptr;
}

const MovingObjectState* mover_of(const GameProgram& program, demo::DemoMover mover) {
  if (!program.session || !program.session->current_world) return nullptr;
  const auto& movers = program.session->current_world->moving_objects;
  return mover < movers.size() ? &movers[mover] : nullptr;
}

bool mover_open(const GameProgram& program, demo::DemoMover mover) {
  const MovingObjectState* state = mover_of(program, mover);
  return state && state->state == MovingObjectPhase::open;
}

// The log's lines from `first` on.
std::vector<std::string> log_since(const GameProgram& program, std::uint64_t first) {
  std::vector<std::string> lines;
  const ConsoleLog& log = *program.log;
  for (std::uint64_t n = std::max(first, log.first_line); n < log.next_line; ++n) lines.emplace_back(log.line(n));
  return lines;
}

bool has_line_starting(const std::vector<std::string>& lines, std::string_view start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
}

// Steers the player with the mouse and W, and fires with the left button.
class Pilot {
 public:
  void take(PlayerInput& input) { input_ = &input; }

  // Moves the mouse to turn the view towards (yaw, pitch); true once within `tolerance` of
  // both. A motion shows in a later frame: no new one is made until the view has answered the
  // last (or a few frames passed).
  bool look(const GameProgram& program, float yaw, float pitch, float tolerance) {
    const CameraControllerState& camera = program.session->camera;
    const float yaw_error = wrapped(camera.yaw - yaw);
    const float pitch_error = pitch - camera.pitch;
    if (std::abs(yaw_error) <= tolerance && std::abs(pitch_error) <= tolerance) return true;
    if (waiting_ && camera.yaw == yaw_when_moved_ && camera.pitch == pitch_when_moved_ && ++frames_waited_ < 10) {
      return false;
    }
    // The game's mouse scale: the view turns by this many radians a pixel.
    float sensitivity = std::min(program.settings->borrow()->in_mouse_sensitivity, 1.0f);
    if (!(sensitivity > 0)) sensitivity = 0;
    const bool inverted = program.settings->borrow()->in_invert_mouse_y_axis;
    const float scale = std::pow(2.0f, 6 * sensitivity) / 3072 * camera_field_of_view(camera.zoom);
    const auto dx = static_cast<int>(std::lround(yaw_error / scale));
    const auto dy = static_cast<int>(std::lround(pitch_error / scale)) * (inverted ? -1 : 1);
    if (dx == 0 && dy == 0) return true;
    input_->move_mouse(dx, dy);
    waiting_ = true;
    frames_waited_ = 0;
    yaw_when_moved_ = camera.yaw;
    pitch_when_moved_ = camera.pitch;
    return false;
  }

  // One frame of a walk to the point: turns towards it, walks while he faces it; true (and W
  // let go) once within `reach` of it on the ground.
  bool walk_to(const GameProgram& program, const Vec3& target, float reach) {
    const PlayerState* player = player_of(program);
    if (player == nullptr || !playing(program)) return false;
    if (ground_distance(player->position, target) <= reach) {
      walk(false);
      return true;
    }
    head_for(program, target);
    return false;
  }

  // One frame of a walk towards the point, however near he is (against a door, through it).
  void head_for(const GameProgram& program, const Vec3& target) {
    const Vec3& p = player_of(program)->position;
    const float yaw = std::atan2(-(target[0] - p[0]), target[1] - p[1]);
    const bool facing = look(program, yaw, 0, 0.02f) || std::abs(wrapped(program.session->camera.yaw - yaw)) < 0.3f;
    walk(facing);
  }

  // One frame of aiming at the middle of a body from the eye, firing while the aim is on the
  // body: within 10 units of its middle, or 0.03 radians far away. A body at arm's length moves
  // across the view faster than a narrow aim can follow it.
  void shoot_at(const GameProgram& program, const Vec3& target) {
    const Vec3& p = player_of(program)->position;
    const float yaw = std::atan2(-(target[0] - p[0]), target[1] - p[1]);
    const float distance = ground_distance(target, p);
    const float pitch = std::atan2(target[2] - (p[2] - kEyeHeight), distance);
    fire(look(program, yaw, pitch, std::max(0.03f, std::atan2(10.0f, distance))));
  }

  void walk(bool on) {
    if (on != walking_) on ? input_->hold("w") : input_->release("w");
    walking_ = on;
  }
  void fire(bool on) {
    if (on != firing_) on ? input_->hold_button(1) : input_->release_button(1);
    firing_ = on;
  }
  void stop() {
    walk(false);
    fire(false);
  }

 private:
  PlayerInput* input_ = nullptr;
  bool walking_ = false;
  bool firing_ = false;
  bool waiting_ = false;
  std::uint32_t frames_waited_ = 0;
  float yaw_when_moved_ = 0;
  float pitch_when_moved_ = 0;
};

// What the steps saw, for the checks after the run.
struct Seen {
  std::int32_t rounds_before_rifle = -1;
  std::int32_t rounds_with_rifle = -1;
  std::int32_t rounds_after_box = -1;
  std::vector<std::int32_t> trooper_health;
  std::vector<std::int32_t> bomber_health;
  MovingObjectState door_before{};
  MovingObjectState locked_door_before{};
  std::int32_t key_cards_before = -1;
  float floor_z = 0;
  float lift_start_z = 0;
  float lift_top_z = 0;
  SaveFileRead autosave;
  Vec3 saved_position{};
  Vec3 walked_to{};
  Vec3 loaded_position{};
  SaveFileRead saved_read_after_load;
  std::uint64_t end_log_start = 0;
  std::vector<std::string> end_lines;
  std::uint32_t map_behind_menu = 0;
  std::uint32_t last_played_map = 0;
};

class DemoPlaythrough : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoPlaythrough, FromTheMenuThroughBothMapsToTheEndAndOutThroughTheMenu) {
  TempDir directory;
  ASSERT_TRUE(demo::write_demo_game(directory.path(), {.cutscene = true}));
  // Mouse look on; a small window, so that a frame takes little even in a sanitizer build and
  // the game's time keeps up with the clock.
  std::string settings = play_settings("r_mode", GetParam());
  settings = play_settings("in_mouse_enabled", "1", settings);
  settings = play_settings("r_screen_width", "320", settings);
  settings = play_settings("r_screen_height", "240", settings);
  InProcessGame run(directory.path(), settings);
  const auto pilot = std::make_shared<Pilot>();
  Seen seen;
  const auto steer = [pilot](GameProgram&, PlayerInput& input) { pilot->take(input); };
  // Walks to the point until within `reach`, then waits for `until`.
  const auto walk = [&](std::string name, Point target, float reach, ProgramCheck until = {}, double seconds = 90) {
    return PlayStep{.name = std::move(name),
                    .action = steer,
                    .done = [pilot, target, reach, until](GameProgram& p) {
                      // Within reach he stops and waits for `until`.
                      return pilot->walk_to(p, at(target), reach) && (!until || until(p));
                    },
                    .seconds = seconds};
  };
  // Walks on towards the point, however near, until `until` holds.
  const auto push = [&](std::string name, Point towards, ProgramCheck until, double seconds = 90) {
    return PlayStep{.name = std::move(name),
                    .action = steer,
                    .done = [pilot, towards, until](GameProgram& p) {
                      if (until(p)) {
                        pilot->stop();
                        return true;
                      }
                      if (playing(p)) pilot->head_for(p, at(towards));
                      return false;
                    },
                    .seconds = seconds};
  };
  // Fires at the actor, aiming anew each frame, recording its health, until `until` holds.
  const auto shoot = [&](std::string name, demo::DemoActor actor, std::vector<std::int32_t>& health, ProgramCheck until) {
    return PlayStep{.name = std::move(name),
                    .action = steer,
                    .done = [pilot, actor, &health, until](GameProgram& p) {
                      const ActorState* target = actor_of(p, actor);
                      if (target == nullptr) return false;
                      if (health.empty() || health.back() != target->health) health.push_back(target->health);
                      if (until(p)) {
                        pilot->stop();
                        return true;
                      }
                      pilot->shoot_at(p, vector_math::add(target->position, Vec3{0, 0, -28}));
                      return false;
                    },
                    .seconds = 90,
                    .seen = [actor, &health](GameProgram& p) {
                      std::string text = "health seen";
                      for (const std::int32_t h : health) text += " " + std::to_string(h);
                      if (const ActorState* target = actor_of(p, actor)) {
                        text += "; target at (" + std::to_string(target->position[0]) + ", " +
                                std::to_string(target->position[1]) + ", " + std::to_string(target->position[2]) + ")";
                      }
                      const CameraControllerState& camera = p.session->camera;
                      text += "; view yaw " + std::to_string(camera.yaw) + " pitch " + std::to_string(camera.pitch);
                      return text;
                    }};
  };
  const auto position = [](GameProgram& p) { return player_of(p)->position; };

  std::vector<PlayStep> steps = {
      {.name = "the menu over the start-up level",
       .done = [](GameProgram& p) {
         return page_of(p) == MenuPage::main && p.session->spectator && map_of(p) == demo::kStartMap;
       },
       .seconds = 120},
      key_step("new game: the skills", "Return", [](GameProgram& p) { return page_of(p) == MenuPage::skill; }),
      key_step("the second skill", "Down", [](GameProgram& p) { return p.menu->skill_row == 1; }),
      key_step("start it", "Return",
               [](GameProgram& p) {
                 return playing(p) && menu_closed(p) && map_of(p) == demo::kFirstMap &&
                        p.session->current_world->skill == 1 && player_of(p)->position == at(demo::kPlayerStart);
               },
               120),
      {.name = "no rifle yet",
       .done = [&](GameProgram& p) {
         seen.rounds_before_rifle = inventory(p, ToolType::pocisk_a);
         return inventory(p, ToolType::bron_a) == 0;
       }},
      walk("walk to the rifle and take it", demo::kRiflePlace, 6,
           [&](GameProgram& p) {
             seen.rounds_with_rifle = inventory(p, ToolType::pocisk_a);
             return inventory(p, ToolType::bron_a) == 1;
           }),
      walk("walk to the ammunition and take it", demo::kAmmoPlace, 6,
           [&](GameProgram& p) {
             seen.rounds_after_box = inventory(p, ToolType::pocisk_a);
             return seen.rounds_after_box > seen.rounds_with_rifle;
           }),
      {.name = "the rifle is raised",
       .done = [](GameProgram& p) {
         return player_of(p)->weapon_slot == ToolType::bron_a && player_of(p)->weapon_switch_timer >= 12;
       }},
      walk("walk up to the door", demo::kHallDoorApproach, 12,
           [&](GameProgram& p) {
             seen.door_before = *mover_of(p, demo::kHallDoor);
             return true;
           }),
      push("walk into the door until it is open", demo::centre_of(demo::kArena),
           [](GameProgram& p) { return mover_open(p, demo::kHallDoor); }),
      walk("walk through it into the arena", {800, 256, demo::kFloor}, 12),
      shoot("shoot the trooper until it dies", demo::kTrooper, seen.trooper_health,
            [](GameProgram& p) { return actor_of(p, demo::kTrooper)->health == 0; }),
      {.name = "the trooper lies dead",
       .done = [](GameProgram& p) {
         const ActorState* trooper = actor_of(p, demo::kTrooper);
         return trooper->operation == demo::kDead && trooper->active == 1 && trooper->box_index == kNoIndex;
       }},
      shoot("shoot the bomber until it dies", demo::kBomber, seen.bomber_health,
            [](GameProgram& p) { return actor_of(p, demo::kBomber)->health == 0; }),
      {.name = "the bomber blows up and is gone",
       .done = [](GameProgram& p) { return actor_of(p, demo::kBomber)->active == 0; }},
      walk("walk to the lift", demo::kLiftApproach, 12,
           [&](GameProgram& p) {
             seen.floor_z = position(p)[2];
             seen.locked_door_before = *mover_of(p, demo::kLockedDoor);
             seen.key_cards_before = inventory(p, ToolType::karta_a);
             return true;
           }),
      walk("step onto the lift", demo::floor_of(demo::kLiftPlatform), 16,
           [&](GameProgram& p) {
             seen.lift_start_z = position(p)[2];
             return true;
           }),
      {.name = "the lift carries him up",
       .action = steer,
       .done = [&](GameProgram& p) {
         seen.lift_top_z = position(p)[2];
         return mover_open(p, demo::kLift);
       }},
      walk("walk onto the ledge to the key card and take it", demo::kKeyCardPlace, 6,
           [](GameProgram& p) { return inventory(p, ToolType::karta_a) == 1; }),
      walk("walk off the ledge", {demo::kKeyCardPlace[0], demo::kLedge.max[1] + 40, demo::kFloor}, 12),
      {.name = "down on the floor",
       .done = [&](GameProgram& p) { return player_of(p)->on_ground == 1 && std::abs(position(p)[2] - demo::kFloor) < 1; }},
      walk("walk up to the locked door", demo::kLockedDoorApproach, 12),
      push("walk into the locked door until it is open", demo::centre_of(demo::kYard),
           [](GameProgram& p) { return mover_open(p, demo::kLockedDoor); }),
      {.name = "walk to the exit",
       .action = steer,
       .done = [pilot](GameProgram& p) {
         if (map_of(p) == demo::kSecondMap) {
           pilot->stop();
           return true;
         }
         if (map_of(p) == demo::kFirstMap && playing(p)) pilot->head_for(p, at(demo::floor_of(demo::kExitToSecondMap)));
         return false;
       },
       .seconds = 90},
      {.name = "map 2 starts and its autosave is written",
       .done = [&](GameProgram& p) {
         if (!playing(p) || map_of(p) != demo::kSecondMap) return false;
         seen.autosave = read_save_file_at(run.work() / "saves/game00.vbg");
         return seen.autosave.file && seen.autosave.file->map_number == demo::kSecondMap;
       },
       .seconds = 60},
      rest_step(),
  };
  for (PlayStep& step : console_steps("save one", [&](GameProgram& p) {
         const SaveFileRead saved = read_save_file_at(run.work() / "saves/one.vbg");
         if (!saved.file) return false;
         seen.saved_position = saved.file->world.player.position;
         return saved.file->map_number == demo::kSecondMap && seen.saved_position == position(p);
       })) {
    steps.push_back(std::move(step));
  }
  steps.push_back({.name = "walk on a little",
                   .action = steer,
                   .done = [&, pilot](GameProgram& p) {
                     pilot->walk(true);
                     seen.walked_to = position(p);
                     if (ground_distance(seen.walked_to, seen.saved_position) < 96) return false;
                     pilot->stop();
                     return true;
                   }});
  steps.push_back(rest_step());
  for (PlayStep& step : console_steps("load one", [&](GameProgram& p) {
         if (!playing(p) || map_of(p) != demo::kSecondMap) return false;
         seen.loaded_position = position(p);
         return seen.loaded_position == seen.saved_position;
       })) {
    steps.push_back(std::move(step));
  }
  steps.push_back({.name = "the save reads back the same after the load",
                   .done = [&](GameProgram&) {
                     seen.saved_read_after_load = read_save_file_at(run.work() / "saves/one.vbg");
                     return true;
                   }});
  steps.push_back({.name = "walk to the end of the game",
                   .action = [&, pilot](GameProgram& p, PlayerInput& input) {
                     pilot->take(input);
                     seen.end_log_start = p.log->next_line;
                   },
                   .done = [pilot](GameProgram& p) {
                     if (page_of(p) == MenuPage::main) {
                       pilot->stop();
                       return true;
                     }
                     if (playing(p)) pilot->head_for(p, at(demo::floor_of(demo::kEndOfGame)));
                     return false;
                   },
                   .seconds = 90});
  steps.push_back({.name = "the end cut-scene has played and the menu is back over the start-up level",
                   .done = [&](GameProgram& p) {
                     seen.end_lines = log_since(p, seen.end_log_start);
                     seen.map_behind_menu = map_of(p);
                     seen.last_played_map = p.settings->borrow()->g_last_played_map_index;
                     return page_of(p) == MenuPage::main && p.session->spectator && player_of(p) != nullptr;
                   },
                   .seconds = 60});
  steps.push_back(key_step("up to the menu's last row", "Up", [](GameProgram& p) { return p.menu->main_row == 5; }));
  steps.push_back(key_step("quit?", "Return", [](GameProgram& p) { return page_of(p) == MenuPage::confirm_quit; }));
  steps.push_back({.name = "yes", .action = [](GameProgram&, PlayerInput& input) { input.press("y"); }});

  const PlayResult result = run.play({}, std::move(steps), PlayOptions{.quit_after_script = false});
  ASSERT_TRUE(result.passed()) << result.failure;
  EXPECT_EQ(result.status, 0);

  // The rifle came with its rounds, the box added its own.
  EXPECT_EQ(seen.rounds_before_rifle, 0);
  EXPECT_EQ(seen.rounds_with_rifle, static_cast<std::int32_t>(demo::kRoundsWithRifle));
  EXPECT_EQ(seen.rounds_after_box, static_cast<std::int32_t>(demo::kRoundsWithRifle + demo::kRoundsInAmmoBox));
  // Hit after hit, each enemy's health fell from full to none.
  for (const auto& [health, full] : {std::pair{seen.trooper_health, demo::kTrooperHealth},
                                     std::pair{seen.bomber_health, demo::kBomberHealth}}) {
    ASSERT_GE(health.size(), 3u) << ::testing::PrintToString(health);
    EXPECT_EQ(health.front(), static_cast<std::int32_t>(full));
    EXPECT_EQ(health.back(), 0);
    EXPECT_TRUE(std::is_sorted(health.rbegin(), health.rend())) << ::testing::PrintToString(health);
  }
  // Both doors were shut before he came; the locked one opened only once he had the card.
  EXPECT_EQ(seen.door_before.state, MovingObjectPhase::closed);
  EXPECT_EQ(seen.locked_door_before.state, MovingObjectPhase::closed);
  EXPECT_EQ(seen.key_cards_before, 0);
  // The lift took him from the floor, by its platform's height, up by its travel.
  EXPECT_NEAR(seen.floor_z, demo::kFloor, 1.0f);
  EXPECT_LE(seen.lift_start_z, static_cast<float>(demo::kLiftPlatform.min[2]));
  EXPECT_NEAR(seen.lift_top_z, demo::kLiftPlatform.min[2] - demo::kLiftTravel, 2.0f);
  // The autosave holds map 2 with the player at its start.
  ASSERT_TRUE(seen.autosave.file) << seen.autosave.failure;
  EXPECT_EQ(seen.autosave.file->world.player.position, at(demo::kSecondMapStart));
  EXPECT_TRUE(std::filesystem::exists(run.work() / "saves/game00.bmp"));
  EXPECT_TRUE(has_line_starting(result.log, "On map 2 with skill 1 has "));
  // The console's save and load: he walked away and came back to where he saved.
  EXPECT_GE(ground_distance(seen.walked_to, seen.saved_position), 96.0f);
  EXPECT_EQ(seen.loaded_position, seen.saved_position);
  ASSERT_TRUE(seen.saved_read_after_load.file) << seen.saved_read_after_load.failure;
  EXPECT_EQ(seen.saved_read_after_load.file->world.player.position, seen.saved_position);
  // The end: the cut-scene played to its end, the level behind the menu is the one a start of
  // the program shows (the last played).
  EXPECT_TRUE(has_line_starting(seen.end_lines, "Opening video file ")) << ::testing::PrintToString(seen.end_lines);
  EXPECT_NE(std::find(seen.end_lines.begin(), seen.end_lines.end(), "End of stream reached."), seen.end_lines.end())
      << ::testing::PrintToString(seen.end_lines);
  EXPECT_EQ(seen.last_played_map, demo::kSecondMap);
  EXPECT_EQ(seen.map_behind_menu, seen.last_played_map);
  for (const std::string& line : result.log) EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(EveryRendererMode, DemoPlaythrough, ::testing::Values("Software", "OpenGL", "OpenGLAndSoftware"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace vb::test
