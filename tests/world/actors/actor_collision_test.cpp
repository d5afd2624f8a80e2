/*
 * Checks how actors fall, which box they collide with, and what happens when that box meets an
 * entity or a projectile. ActorTestLevel runs a whole update for one actor, so the gravity tests
 * read position and speed tick by tick, with z growing as the actor falls. actor_falls decides
 * from the actor type, param_akt and animation kind whether an actor falls at all.
 * actor_collision_box turns the main animation's box with the yaw, and actor_collision_boxes lists
 * every box an operation can take. SideStepLevel blocks a walker with a crate to test the side
 * step, the route drop and the random draws each costs.
 */
#include "world/actors/actor_collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr float kPi = 3.14159265f;

// Builds a level's entities from one combatant description, reshaped by `shape`.
EntitiesDescription one_description(const std::function<void(ActorDescription&)>& shape) {
  EntitiesDescription entities;
  entities.actors.push_back(test::combatant_description(0));
  shape(entities.actors[0]);
  return entities;
}

TEST(ActorGravity, FreeFallSpeedsUpByTwoAndIsHeldAt54) {
  test::ActorTestLevel level(test::LevelBuilder{}, one_description([](ActorDescription&) {}));
  // The level has no geometry, so nothing stops the fall.
  const std::uint32_t actor = level.add_actor(0, {500, 500, 0});  // away from the player
  std::vector<float> drops;
  std::vector<float> speeds;
  for (int t = 0; t < 30; ++t) {
    const float z = level.world.actors[actor].position[2];
    level.update(actor);
    drops.push_back(level.world.actors[actor].position[2] - z);
    speeds.push_back(level.world.actors[actor].speed);
  }
  // For the first 26 ticks the drop and the speed both rise by 2 a tick: 2, 4 and so on up to 52.
  for (int t = 0; t < 26; ++t) {
    EXPECT_EQ(drops[t], 2.0f * static_cast<float>(t + 1)) << t;
    EXPECT_EQ(speeds[t], 2.0f * static_cast<float>(t + 1)) << t;
  }
  EXPECT_EQ(drops[26], 54);  // from speed 52 on
  EXPECT_EQ(speeds[26], 54);
  // From then on the speed stays at 54 while the drop per tick is 56.
  EXPECT_EQ(drops[27], 56);
  EXPECT_EQ(speeds[27], 54);
  EXPECT_EQ(drops[28], 56);

  // Never below the lowest point of the world.
  level.world.actors[actor].position[2] = 4090;
  // The next drop would pass 4096, so z is held there.
  level.update(actor);
  EXPECT_EQ(level.world.actors[actor].position[2], 4096);
}

TEST(ActorGravity, AnActorOnAFloorKeepsStandingWithNoFallSpeed) {
  test::ActorTestLevel level(test::pillar_arena(512), one_description([](ActorDescription&) {}));
  const std::uint32_t actor = level.add_actor(0, {256, 256, 256});
  for (int t = 0; t < 10; ++t) {
    level.update(actor);
    // The speed stays exactly 0 each tick, so standing never builds up fall speed.
    EXPECT_EQ(level.world.actors[actor].speed, 0) << t;
    EXPECT_NEAR(level.world.actors[actor].position[2], 256, 0.1f) << t;
  }
}

TEST(ActorGravity, WhoFalls) {
  struct Case {
    const char* what;
    std::function<void(ActorDescription&)> shape;
    bool falls;
  };
  // Types 0, 1 and 4 fall while 5 does not. Type 16 falls with a fourth param_akt value of 3, but
  // not with 0 and not without param_akt. The scenery animation kind keeps a combatant still.
  const std::vector<Case> cases = {
      {"combatant", [](ActorDescription&) {}, true},
      {"kind 1", [](ActorDescription& d) { d.actor_type = 1; }, true},
      {"item", [](ActorDescription& d) { d.actor_type = 4; }, true},
      {"kind 5", [](ActorDescription& d) { d.actor_type = 5; }, false},
      {"kind 16 without param_akt", [](ActorDescription& d) { d.actor_type = 16; }, false},
      {"kind 16, fourth param_akt value 0", [](ActorDescription& d) { d.actor_type = 16; d.param_akt = {1, {1, 1, 1, 0}}; }, false},
      {"kind 16, pushable", [](ActorDescription& d) { d.actor_type = 16; d.param_akt = {1, {0, 0, 0, 3}}; }, true},
      {"scenery", [](ActorDescription& d) { d.operations[0].animation_kind = AnimationKind::krajobraz; }, false},
  };
  for (const Case& c : cases) {
    ActorDescription description = test::combatant_description(0);
    c.shape(description);
    EXPECT_EQ(actor_falls(description, description.operations[0]), c.falls) << c.what;
  }
}

TEST(ActorGravity, AnActorWithoutAnimationFallsThroughTheFloor) {
  test::ActorTestLevel level(test::pillar_arena(512), one_description([](ActorDescription& d) {
                               d.operations[0].animation.liczba_obr = 0;
                             }));
  const std::uint32_t actor = level.add_actor(0, {256, 256, 250});
  for (int t = 0; t < 5; ++t) level.update(actor);
  // liczba_obr 0 leaves no collision box, so the floor does not stop the actor: 250 plus drops of
  // 2, 4, 6, 8 and 10 gives 280.
  EXPECT_EQ(level.world.actors[actor].position[2], 250 + 2 + 4 + 6 + 8 + 10);
}

// An operation whose main animation's box is 20 wide along x, 60 along y and 40 high above the
// actor's feet.
ActorOperation turning_operation() {
  ActorOperation operation;
  operation.animation.liczba_obr = 1;
  // In z the centre is -20 and the half height 20, giving -40 to 0. szer_x and szer_y are half
  // widths of 10 and 30.
  operation.animation.add_z = -20;
  operation.animation.szer_x = 10;
  operation.animation.szer_y = 30;
  operation.animation.szer_z = 20;
  return operation;
}

TEST(ActorCollisionBox, TurnsAQuarterWithinFortyFiveDegreesOfASideAndIsAtLeastOneUnit) {
  const ActorOperation operation = turning_operation();
  struct Case {
    float yaw;
    float width_x;
  };
  // At 0.78 rad, just under 45 degrees, the 20 side stays along x. From exactly kPi / 4 the 60
  // side lies along x, and in each case the two sides sum to 80.
  for (const Case& c : {Case{0, 20}, Case{kPi, 20}, Case{kPi / 2, 60}, Case{3 * kPi / 2, 60}, Case{kPi / 4, 60},
                        Case{0.78f, 20}}) {
    const std::optional<Box3> box = actor_collision_box(operation, c.yaw);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->max_x - box->min_x, c.width_x) << c.yaw;
    EXPECT_EQ(box->max_y - box->min_y, 80 - c.width_x) << c.yaw;
    EXPECT_EQ(box->min_z, -40);
    EXPECT_EQ(box->max_z, 0);
  }
  // The directional animation turns by its own angle, whatever the yaw.
  ActorOperation directional = operation;
  directional.directional_animation = operation.animation;
  directional.directional_animation.kierunek = 256;
  // With kierunek 256 the box is turned even at yaw 0: max_x comes out as the szer_y of 30.
  EXPECT_EQ(actor_collision_box(directional, 0)->max_x, 30);
  // Flat boxes are widened to one unit, a flat height grows upward.
  ActorOperation flat;
  flat.animation.liczba_obr = 1;
  flat.animation.add_x = 5;
  // All half sizes are 0, so x and y each span 1 unit around 5 and 0. z spans -1 to 0 above the
  // feet, since a smaller z is higher.
  EXPECT_EQ(actor_collision_box(flat, 0), (Box3{4.5f, -0.5f, -1, 5.5f, 0.5f, 0}));
  flat.animation.liczba_obr = 0;
  // Without animation steps there is no box at all.
  EXPECT_FALSE(actor_collision_box(flat, 0));
}

// The boxes made ready when the level starts: every yaw's box is among them, and each of them is
// some yaw's box.
TEST(ActorCollisionBox, TheBoxesOfAnOperationAreThoseOfEveryYaw) {
  const ActorOperation turning = turning_operation();
  ActorOperation square = turning;
  square.animation.szer_y = 10;
  ActorOperation directional = turning;
  directional.directional_animation = turning.animation;
  directional.directional_animation.kierunek = 256;
  ActorOperation flat;
  flat.animation.liczba_obr = 1;
  flat.animation.add_x = 5;
  ActorOperation none;
  struct Case {
    const char* what;
    const ActorOperation& operation;
    std::size_t boxes;
  };
  // turning has one box per orientation. square's equal sides make both orientations one box. The
  // directional box ignores the yaw, and no animation gives no box.
  for (const Case& c : {Case{"turning", turning, 2}, Case{"square", square, 1}, Case{"directional", directional, 1},
                        Case{"flat", flat, 1}, Case{"no animation", none, 0}}) {
    SCOPED_TRACE(c.what);
    const std::vector<Box3> boxes = actor_collision_boxes(c.operation);
    ASSERT_EQ(boxes.size(), c.boxes);
    std::vector<bool> met(boxes.size(), false);
    for (int step = -8; step <= 72; ++step) {
      // Steps of kPi / 32 from -kPi / 4 to 9 kPi / 4 cover more than a full turn. Every third step
      // is nudged by 0.001, so yaws slightly off the exact multiples are tried too.
      const float yaw = static_cast<float>(step) * (kPi / 32) + (step % 3 == 0 ? 0.001f : 0.0f);
      const std::optional<Box3> box = actor_collision_box(c.operation, yaw);
      if (!box) continue;
      const auto found = std::find(boxes.begin(), boxes.end(), *box);
      ASSERT_NE(found, boxes.end()) << yaw;
      met[static_cast<std::size_t>(found - boxes.begin())] = true;
    }
    // Every listed box must be reached by some yaw, so the list holds no extra box.
    EXPECT_EQ(std::count(met.begin(), met.end(), false), 0);
  }
}

// A walker going +y at 10 units a tick toward where it saw its target; a crate (kind 5) stands
// in its way. `floor_to_x` ends the floor: beyond it there is no ground.
struct SideStepLevel : test::ActorTestLevel {
  std::uint32_t walker = 0;
  std::uint32_t crate = 0;

  static test::LevelBuilder floor(std::int32_t floor_to_x) {
    test::LevelBuilder level;
    // A slab from z 250 to 262 with an upward-facing top at 256, ending at x = floor_to_x.
    level.begin_object({0, 0, 250}, {floor_to_x, 1024, 262});
    level.add_rectangle({0, 0, 256}, {floor_to_x, 1024, 256}, test::Facing::up);
    level.patrol_points({});
    return level;
  }
  static EntitiesDescription entities(bool object_movement) {
    EntitiesDescription e;
    ActorDescription walker = test::combatant_description(2, 40);
    // With object_movement present the walker neither steps aside nor draws a random number, as a
    // test below checks.
    if (object_movement) walker.operations[0].object_movement = {1, {0, 0}};
    e.actors.push_back(walker);
    ActorDescription crate = test::combatant_description(0);
    crate.actor_type = 5;
    e.actors.push_back(crate);
    return e;
  }
  SideStepLevel(std::int32_t floor_to_x, bool object_movement = false)
      : ActorTestLevel(floor(floor_to_x), entities(object_movement), {}, {900, 900, 256}) {
    // The walker's feet are at y 200. The crate at y 232 stands between it and the last_seen point
    // at y 600.
    walker = add_actor(0, {280, 200, 256}, 0, 0);
    world.actors[walker].target = kPlayerOwner;
    world.actors[walker].last_seen = Vec3{280, 600, 256};
    world.tick += 1;  // not one of the walker's perception ticks: it keeps what it saw
    crate = add_actor(1, {280, 232, 256});
  }
};

TEST(ActorCollision, AWalkerBlockedByAnEntityBoxStepsAsideOntoGround) {
  SideStepLevel level(1024);
  // The chosen state's next draw is not a multiple of 32, so the bump keeps the route. predicted
  // advances a copy by exactly one draw.
  level.world.random_state = test::random_state_where([](WorldState& w) { return next_random(w) % 32 != 0; });
  WorldState predicted = level.world;
  next_random(predicted);
  level.update(level.walker);
  const ActorState& walker = level.world.actors[level.walker];
  EXPECT_NEAR(walker.position[1], 204, 0.1f);  // stopped at the crate
  // Aside, at right angles to the way to the crate's centre: 1.5 x 10 units toward +x (the
  // crate lies 28 away).
  EXPECT_NEAR(walker.position[0], 280 + 1.5f * 10 * 28 / 28, 0.1f);
  EXPECT_NEAR(walker.position[2], 256, 0.1f);
  EXPECT_EQ(level.world.random_state, predicted.random_state);  // one draw for the route
}

TEST(ActorCollision, NoSideStepOffTheGround) {
  // The floor ends at x 290, short of the 295 a side step would reach, so the walker stays at x
  // 280.
  SideStepLevel level(290);
  level.update(level.walker);
  const ActorState& walker = level.world.actors[level.walker];
  EXPECT_NEAR(walker.position[1], 204, 0.1f);
  EXPECT_EQ(walker.position[0], 280);
}

TEST(ActorCollision, NoSideStepForAnObjectMovingByItself) {
  SideStepLevel level(1024, true);
  // The state must come out unchanged, because this walker draws nothing when blocked.
  const std::uint32_t state = level.world.random_state;
  level.update(level.walker);
  EXPECT_EQ(level.world.actors[level.walker].position[0], 280);
  EXPECT_EQ(level.world.random_state, state);
}

TEST(ActorCollision, OneBumpInThirtyTwoDropsTheRoute) {
  SideStepLevel level(1024);
  // A route toward node 3 is set up so that its reset to kNoNode can be seen.
  level.world.actor_routes[0].goal_node = 3;
  level.world.actor_routes[0].route[0] = 3;
  // Here the next draw is a multiple of 32, the one-in-32 case.
  level.world.random_state = test::random_state_where([](WorldState& w) { return next_random(w) % 32 == 0; });
  level.update(level.walker);
  EXPECT_EQ(level.world.actor_routes[0].goal_node, kNoNode);
  EXPECT_EQ(level.world.actor_routes[0].route[0], kNoNode);
}

TEST(ActorCollision, AFallingBoxIsHitByTheProjectilesItFallsThrough) {
  // A projectile hangs just under the feet of an actor in free space; the first tick's fall of
  // 2 units runs the box into it.
  constexpr std::uint32_t kOtherShooter = 7;
  struct Case {
    const char* what;
    std::uint32_t kind;
    bool own_shot;
    bool hit;
  };
  // An item falls but is still not hit, and kind 5 does not fall, so neither sweeps into the shot.
  for (const Case& c : {Case{"shot by another", 2, false, true}, Case{"its own shot", 2, true, false},
                        Case{"an item", 4, false, false}, Case{"standing still (kind 5 does not fall)", 5, false, false}}) {
    test::ActorTestLevel level(test::LevelBuilder{}, one_description([&](ActorDescription& d) {
                                 d.actor_type = c.kind;
                               }));
    const std::uint32_t actor = level.add_actor(0, {500, 500, 0});
    const std::uint32_t shooter = c.own_shot ? actor : kOtherShooter;
    // At z 1 the projectile lies inside the first tick's 2-unit fall from z 0. Its shooter decides
    // whether the actor can be hit by it.
    allocate_pool_slot(level.world.projectiles, Projectile{3, shooter, 0, {500, 500, 1}, {0, 0, 5}});
    level.world.hits.clear();
    level.update(actor);
    if (c.hit) {
      ASSERT_EQ(level.world.hits.size(), 1u) << c.what;
      // The record repeats the projectile's values and ends with the actor struck and the shooter.
      EXPECT_EQ(level.world.hits[0], (ImpactRecord{3, {500, 500, 1}, {0, 0, 5}, kNoIndex, kNoIndex, actor, shooter}));
    } else {
      EXPECT_TRUE(level.world.hits.empty()) << c.what;
    }
    // A hit frees the projectile's pool slot, and a miss leaves it live.
    EXPECT_EQ(pool_slot_live(level.world.projectiles, 0), !c.hit) << c.what;
  }
}

TEST(ActorCollision, AProjectileBesideTheFallIsNotHit) {
  test::ActorTestLevel level(test::LevelBuilder{}, one_description([](ActorDescription&) {}));
  const std::uint32_t actor = level.add_actor(0, {500, 500, 0});
  allocate_pool_slot(level.world.projectiles, Projectile{3, 7, 0, {515, 500, 1}, {}});  // 1 beyond the side
  allocate_pool_slot(level.world.projectiles, Projectile{3, 7, 0, {500, 500, 3}, {}});  // below the 2-unit fall
  level.world.hits.clear();
  level.update(actor);
  EXPECT_TRUE(level.world.hits.empty());
  EXPECT_TRUE(pool_slot_live(level.world.projectiles, 0));
  EXPECT_TRUE(pool_slot_live(level.world.projectiles, 1));
}

TEST(ActorCollision, AnActorThatDidNotMoveIsNotSwept) {
  // A kind that does not fall, standing inside a wall: nothing moves it out.
  test::ActorTestLevel level(test::pillar_arena(512, 256, 64), one_description([](ActorDescription& d) {
                               // Kind 5 does not fall, so without movement there is no sweep to
                               // push it out of the wall.
                               d.actor_type = 5;
                             }));
  const std::uint32_t actor = level.add_actor(0, {256, 256, 256});
  const std::uint32_t state = level.world.random_state;
  level.update(actor);
  EXPECT_EQ(level.world.actors[actor].position, (Vec3{256, 256, 256}));
  // No random number is drawn either.
  EXPECT_EQ(level.world.random_state, state);
}

}  // namespace
}  // namespace vb
