/*
 * Tests how actors fire tools. shoot_at_target serves the steering block's przedmiot part and
 * fire_directional_shot serves the directional_shot part. The checks cover where the muzzle sits
 * as the shooter turns, which point is aimed at, the extra height given to falling projectile
 * models, scatter and its random draws, a full projectile pool, muzzle flashes and flash lights,
 * who hears the shot, the fire sound's accepted range, and the tick on which a whole update fires.
 * ShootingLevel places the shooter and a bystander. begin() prepares a working copy that is ready
 * to fire, and shoot() or fire() then calls the shooting function directly. The projectile, flash
 * and light pools live in the shared world, so their effects can be read back after the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/f32_math.h"
#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world/actors/actor_stage_hooks.h"
#include "world/actors/actor_transitions.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr float kPi = 3.14159265f;
// The shooter is added first, so its index is 0.
constexpr std::uint32_t kShooter = 0;
constexpr Vec3 kShooterAt{256, 256, 256};

// The tool the shooters fire: speed 20, spread 100 in actors' hands, a muzzle flash (light 7),
// a flash light (colour 5, strength 9) and fire sound 33.
ToolDescription test_tool() {
  ToolDescription tool;
  tool.predkosc = 20;
  tool.pierwszy_blik = 7;
  tool.blysk_startowy = {5, 9};
  tool.odglos = 33;
  return tool;
}

// A shooter at (256, 256, 256) facing +y (yaw 0) whose operation 0 fires tool 0 ("przedmiot")
// from `muzzle` at operation tick 3, seeing its target last seen 100 units ahead (an index
// that is no actor: the aim is the seen point itself); the scatter of every skill is 0 unless
// set. A rat trigger box lies beside the shooter and a second actor stands 200 units away.
struct ShootingLevel {
  // Built in the constructor body, after `adjust` has changed the descriptions.
  std::unique_ptr<test::ActorTestLevel> level;
  std::uint32_t bystander = 0;

  // `adjust` runs after the default shooter and tool are in place, so a case can override any of
  // their fields.
  explicit ShootingLevel(const std::function<void(EntitiesDescription&)>& adjust = {},
                         std::array<std::int32_t, 3> muzzle = {0, 0, 0}) {
    EntitiesDescription entities;
    ActorDescription shooter = test::combatant_description(0);
    shooter.operations[0].steering.present = 1;
    shooter.operations[0].steering.part.przedmiot = {1, {0, muzzle[0], muzzle[1], muzzle[2], 3}};
    entities.actors.push_back(shooter);
    entities.tools.push_back(test_tool());
    if (adjust) adjust(entities);
    test::LevelBuilder geometry = test::pillar_arena(1024);
    geometry.trigger_box({300, 200, 200}, {340, 240, 256}, 6);
    level = std::make_unique<test::ActorTestLevel>(geometry, entities, GlobalNavigationGraph{}, Vec3{900, 900, 256});
    level->add_actor(0, kShooterAt);
    // 200 units from the shooter along +x, at the same height.
    bystander = level->add_actor(0, {456, 256, 256});
  }

  // operation_ticks 3 matches the fire tick of the przedmiot part; target 99 is no actor, so the
  // aim stays at last_seen. `setup` runs last and may override any of these.
  ActorUpdate begin(const std::function<void(ActorUpdate&)>& setup = {}) {
    ActorUpdate update = level->begin(kShooter);
    update.actor.operation_ticks = 3;
    update.actor.sees_target = 1;
    update.actor.target = 99;
    update.actor.last_seen = Vec3{256, 356, 256};
    if (setup) setup(update);
    return update;
  }

  // Only the working copy is changed, while projectiles, flashes and lights go straight into the
  // world's pools.
  ActorUpdate shoot(const std::function<void(ActorUpdate&)>& setup = {}) {
    ActorUpdate update = begin(setup);
    shoot_at_target(update);
    return update;
  }

  // Reads the slot's record whether or not the slot is marked present.
  const Projectile& projectile(std::uint32_t slot = 0) const { return level->world.projectiles.slots[slot].record; }
};

// Scales v to length 1; v must not be zero.
Vec3 unit(const Vec3& v) { return vector_math::divide(v, f32_sqrt(vector_math::dot(v, v))); }

void expect_near(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(a[axis], b[axis], tolerance) << what << " axis " << axis;
}

TEST(ActorShooting, TheMuzzleTurnsWithTheShooter) {
  struct Case {
    float yaw;
    Vec3 muzzle;
  };
  // The offset (10, 20, -5) turns with yaw: at yaw pi/2, x' = 10cos - 20sin = -20 and y' = 10sin +
  // 20cos = 10, giving (236, 266, 251); height is never turned.
  const Case cases[] = {{0, {266, 276, 251}}, {kPi / 2, {236, 266, 251}}};
  for (const Case& c : cases) {
    ShootingLevel fixture({}, {10, 20, -5});
    const ActorUpdate update = fixture.shoot([&](ActorUpdate& u) { u.actor.yaw = c.yaw; });
    expect_near(fixture.projectile().position, c.muzzle, 1e-4f, "yaw " + std::to_string(c.yaw));
    EXPECT_EQ(fixture.projectile().shooter, kShooter);
    // Each shot spends one round, from 10 down to 9.
    EXPECT_EQ(update.actor.ammunition, 9);
  }
}

// Without scatter the projectile flies straight at the aim point, at the tool's speed.
TEST(ActorShooting, AimsAtTheMiddleOfThePlayersBoxOrAtAnActorsBoxCentre) {
  struct Case {
    std::string what;
    std::uint32_t target;
    float crouch;
    Vec3 aim;
  };
  // Only the aim height depends on the target: 32 above the seen point for a standing player,
  // 15.75 for a crouched one, 28 for an actor; x and y stay at the last-seen point (256, 356), not
  // at the bystander's position.
  const Case cases[] = {
      {"standing player", kPlayerOwner, 0, {256, 356, 224}},
      {"crouched player", kPlayerOwner, 1, {256, 356, 240.25f}},
      {"actor target", 1, 0, {256, 356, 228}},  // its box centre 28 above its feet
      {"no actor", 99, 0, {256, 356, 256}},
  };
  for (const Case& c : cases) {
    ShootingLevel fixture;
    fixture.level->world.player.crouch = c.crouch;
    fixture.shoot([&](ActorUpdate& u) { u.actor.target = c.target; });
    // With no scatter, the velocity is the unit direction to the aim point times the tool's speed
    // of 20.
    const Vec3 expected = vector_math::scale(unit(vector_math::sub(c.aim, kShooterAt)), 20);
    expect_near(fixture.projectile().velocity, expected, 1e-4f, c.what);
  }
}

TEST(ActorShooting, FallingProjectilesAreAimedHigherByTheirDrop) {
  struct Case {
    std::string what;
    std::uint32_t model;
    std::uint32_t speed;
    float distance;
    float gravity;  // 0: no lift
  };
  const Case cases[] = {
      {"model 3 at 200 with speed 20", 3, 20, 200, 0.69f},
      {"model 8 at 200 with speed 20", 8, 20, 200, 0.23f},
      {"model 3 at 10 with speed 1, capped", 3, 1, 10, 0.69f},
      {"model 2 is not lifted", 2, 20, 200, 0},
  };
  for (const Case& c : cases) {
    ShootingLevel fixture([&](EntitiesDescription& e) {
      e.tools[0].model_pocisku = c.model;
      e.tools[0].predkosc = c.speed;
    });
    fixture.level->world.random_state = 12345;
    WorldState scratch;
    scratch.random_state = 12345;
    // Mirrors the random share the code draws from seed 12345, so the expected lift can be
    // computed here.
    const float share = 0.6f + static_cast<float>(next_random(scratch)) * 9.155553e-06f;
    // Worked for model 3 at distance 200 and speed 20: tau = 10, g * tau^2 = 69, so the lift lies
    // between 41.4 and 62.1. At distance 10 and speed 1, 0.6 * 69 is already above 10, so the lift
    // is capped at the distance.
    const float tau = c.distance / static_cast<float>(c.speed);
    const float lift = c.gravity == 0 ? 0 : std::min(c.distance, share * c.gravity * tau * tau);
    fixture.shoot([&](ActorUpdate& u) { u.actor.last_seen = Vec3{256, 256 + c.distance, 256}; });
    // The lift is a negative z, which raises the aim, and the speed stays the tool's own.
    const Vec3 expected = vector_math::scale(unit(Vec3{0, c.distance, -lift}), static_cast<float>(c.speed));
    expect_near(fixture.projectile().velocity, expected, 1e-4f, c.what);
    if (c.gravity != 0) {
      EXPECT_GE(lift, std::min(c.distance, 0.6f * c.gravity * tau * tau) - 1e-3f) << c.what;
      EXPECT_LE(lift, std::min(c.distance, 0.9f * c.gravity * tau * tau) + 1e-3f) << c.what;
    }
  }
}

TEST(ActorShooting, TheScatterGrowsWithToolSkillAndActorAndCostsTwoDraws) {
  struct Case {
    std::string what;
    std::uint32_t scatter;
    float accuracy;
    bool exact;
  };
  const Case cases[] = {
      {"skill scatter 0", 0, 100, true},
      {"actor accuracy 0", 30, 0, true},
      {"both set", 30, 100, false},
  };
  for (const Case& c : cases) {
    ShootingLevel fixture([&](EntitiesDescription& e) { e.actors[0].celnosc = c.accuracy; });
    std::shared_ptr<GameParams> params = std::make_shared<GameParams>();
    // Only the entry for skill 2 is set, and skill 2 is selected below, so c.scatter is the
    // scatter used.
    params->rozrzut_pociskow = {0, 0, c.scatter, 0};
    fixture.level->resources.game_params = params;
    fixture.level->world.skill = 2;
    fixture.level->world.random_state = 777;
    WorldState scratch;
    scratch.random_state = 777;
    next_random(scratch);
    next_random(scratch);
    fixture.shoot();
    // Two draws are spent whether or not the scatter is zero, so the random sequence does not
    // depend on these settings.
    EXPECT_EQ(fixture.level->world.random_state, scratch.random_state) << c.what;
    const Vec3 straight{0, 20, 0};
    const Vec3 v = fixture.projectile().velocity;
    if (c.exact) {
      expect_near(v, straight, 1e-4f, c.what);
    } else {
      // The scatter turns the direction sideways or vertically but keeps the speed at 20.
      EXPECT_GT(f32_abs(v[0]) + f32_abs(v[2]), 1e-3f) << c.what;
      EXPECT_NEAR(f32_sqrt(vector_math::dot(v, v)), 20.0f, 1e-3f) << c.what;
    }
  }
}

TEST(ActorShooting, ASlowToolStillShootsAProjectileThatDoesNotMove) {
  ShootingLevel fixture([](EntitiesDescription& e) {
    e.tools[0].predkosc = 0;
    e.tools[0].model_pocisku = 3;
  });
  // Speed 0 with the falling model 3: the projectile is still stored, with zero velocity, and a
  // round is spent.
  const ActorUpdate update = fixture.shoot();
  EXPECT_EQ(fixture.level->world.projectiles.slots[0].present, 1);
  EXPECT_EQ(fixture.projectile().velocity, (Vec3{0, 0, 0}));
  EXPECT_EQ(update.actor.ammunition, 9);
}

TEST(ActorShooting, AFullPoolLosesOnlyTheProjectile) {
  ShootingLevel fixture;
  WorldState& world = fixture.level->world;
  // After 96 projectiles owned by the player, the shot finds no free slot: slot 0 keeps the
  // player's projectile, yet the round, flash, light, sound and alert all still happen.
  for (int i = 0; i < 96; ++i) allocate_pool_slot(world.projectiles, Projectile{0, kPlayerOwner});
  const ActorUpdate update = fixture.shoot();
  EXPECT_EQ(update.actor.ammunition, 9);
  EXPECT_EQ(fixture.projectile().shooter, kPlayerOwner);
  EXPECT_EQ(world.muzzle_flashes.slots[0].present, 1);
  EXPECT_EQ(world.flash_lights.slots[0].present, 1);
  EXPECT_EQ(update.actor.sound_slots[0].sound, 33);
  EXPECT_EQ(world.actors[fixture.bystander].alerted, 1);
}

TEST(ActorShooting, FlashesFollowTheShooterAndOnlyTheNewestLightStays) {
  ShootingLevel fixture({}, {10, 20, -5});
  WorldState& world = fixture.level->world;
  allocate_pool_slot(world.flash_lights, FlashLight{kPlayerOwner});
  ActorUpdate first = fixture.shoot();
  finish_actor_update(first);
  fixture.shoot();
  std::vector<MuzzleFlash> flashes;
  std::vector<FlashLight> lights;
  for_each_live_slot(world.muzzle_flashes, [&](std::uint32_t, const MuzzleFlash& f) { flashes.push_back(f); });
  for_each_live_slot(world.flash_lights, [&](std::uint32_t, const FlashLight& l) { lights.push_back(l); });
  // Flashes keep the muzzle offset relative to the shooter instead of a world position, so both
  // shots leave identical records.
  const MuzzleFlash flash{7, kShooter, {10, 20, -5}, 20, 0};
  EXPECT_EQ(flashes, (std::vector<MuzzleFlash>{flash, flash}));
  // The player's light stays; of the shooter's two lights, only the newer one remains.
  EXPECT_EQ(lights, (std::vector<FlashLight>{FlashLight{kPlayerOwner}, FlashLight{kShooter, {10, 20, -5}, 9, 5, 0}}));
}

TEST(ActorShooting, ShotsAreHeardWithin256UnitsUnlessSilent) {
  struct Case {
    std::string what;
    std::uint32_t model;
    float bystander_x;
    bool heard;
  };
  const Case cases[] = {
      {"200 away", 0, 456, true},
      {"256 away", 0, 512, true},
      {"257 away", 0, 513, false},
      {"silent model 4", 4, 456, false},
  };
  for (const Case& c : cases) {
    ShootingLevel fixture([&](EntitiesDescription& e) { e.tools[0].model_pocisku = c.model; });
    WorldState& world = fixture.level->world;
    world.actors[fixture.bystander].position = {c.bystander_x, 256, 256};
    // The box is rebuilt around the new x and centred at height 256, so its centre lies exactly
    // bystander_x - 256 from the shooter: 200, 256 or 257.
    world.entity_boxes[world.actors[fixture.bystander].box_index] =
        EntityBox{{c.bystander_x - 14, 242, 200}, {c.bystander_x + 14, 270, 312}, fixture.bystander};
    fixture.shoot();
    EXPECT_EQ(world.actors[fixture.bystander].alerted, c.heard ? 1 : 0) << c.what;
    // An audible shot also sets scare_mask to 1 here, while silent model 4 leaves it at 0.
    EXPECT_EQ(world.scare_mask, c.model == 4 ? 0u : 1u) << c.what;
  }
}

TEST(ActorShooting, TheFireSoundNeedsTheStandardSoundsAndTakesAnyByte) {
  struct Case {
    std::int32_t sound;
    std::uint8_t standard;
    bool played;
  };
  // A sound plays only when standardowe_odglosy is set and the value lies in 0..255, a wider range
  // than the one play_actor_sound accepts in the query tests.
  const Case cases[] = {{200, 1, true}, {255, 1, true}, {256, 1, false}, {-1, 1, false}, {33, 0, false}};
  for (const Case& c : cases) {
    ShootingLevel fixture([&](EntitiesDescription& e) {
      e.tools[0].odglos = c.sound;
      e.actors[0].standardowe_odglosy = c.standard;
    });
    const ActorUpdate update = fixture.shoot();
    EXPECT_EQ(update.actor.sound_slots[0].stamp, c.played ? 1 : 0) << c.sound << " " << int{c.standard};
    if (c.played) {
      EXPECT_EQ(update.actor.sound_slots[0].sound, c.sound);
    }
  }
}

// The steering block's rule fires the shot on its tick only, and a whole update stores it.
TEST(ActorShooting, TheUpdateShootsOnTheRulesTick) {
  // With stored ticks 3 the update fires, with 2 it does not: the rule's tick 3 is matched against
  // the count held before this update adds its own tick.
  for (const std::uint32_t ticks : {2u, 3u}) {
    ShootingLevel fixture;
    WorldState& world = fixture.level->world;
    world.actors[kShooter].operation_ticks = ticks;
    world.actors[kShooter].target = kPlayerOwner;
    world.actors[kShooter].last_seen = world.player.position;
    world.actors[kShooter].sees_target = 1;
    world.tick = 4097;  // no perception for actor 0: its sight stays as set
    fixture.level->update(kShooter);
    EXPECT_EQ(world.projectiles.slots[0].present, ticks == 3 ? 1 : 0) << ticks;
    // A round is spent only by the update that fires.
    EXPECT_EQ(world.actors[kShooter].ammunition, ticks == 3 ? 9 : 10) << ticks;
  }
}

// The part "strzal_kierunkowy": tool 0 fired along the facing at operation tick 4.
struct DirectionalLevel : ShootingLevel {
  // Turns off the steering block and sets directional_shot to tick 4, tool 0 and muzzle offset
  // (10, 20, -5).
  explicit DirectionalLevel(const std::function<void(EntitiesDescription&)>& adjust = {})
      : ShootingLevel([&](EntitiesDescription& e) {
          e.actors[0].operations[0].steering.present = 0;
          e.actors[0].operations[0].directional_shot = {1, {4, 0, 10, 20, -5, 0}};
          if (adjust) adjust(e);
        }) {}

  ActorUpdate fire(const std::function<void(ActorUpdate&)>& setup = {}) {
    // operation_ticks 4 is the part's fire tick, and target_alive must be true for any shot;
    // `setup` may undo either.
    ActorUpdate update = begin([&](ActorUpdate& u) {
      u.actor.operation_ticks = 4;
      u.target_alive = true;
      if (setup) setup(u);
    });
    fire_directional_shot(update, update.operation().directional_shot.part);
    return update;
  }
};

TEST(DirectionalShot, FiresAlongTheFacingOnItsTickWithALivingTarget) {
  DirectionalLevel fixture([](EntitiesDescription& e) { e.tools[0].celnosc_broni_wrogow = 0; });
  WorldState& world = fixture.level->world;
  const std::uint32_t state = world.random_state;
  // The velocity is the facing times speed 20: at yaw pi/2 the facing is -x, so (-20, 0, 0), while
  // the muzzle sits where the aimed test puts it.
  const ActorUpdate update = fixture.fire([](ActorUpdate& u) { u.actor.yaw = kPi / 2; });
  expect_near(fixture.projectile().position, {236, 266, 251}, 1e-4f, "muzzle");
  expect_near(fixture.projectile().velocity, {-20, 0, 0}, 1e-4f, "velocity");
  EXPECT_EQ(fixture.projectile().tool, 0u);
  EXPECT_EQ(fixture.projectile().shooter, kShooter);
  WorldState scratch;
  scratch.random_state = state;
  next_random(scratch);
  next_random(scratch);
  // Two draws are taken here as well, with celnosc_broni_wrogow at 0.
  EXPECT_EQ(world.random_state, scratch.random_state);
  // Unlike an aimed shot, a directional shot spends no round, alerts no one and leaves scare_mask
  // at 0.
  EXPECT_EQ(update.actor.ammunition, 10);
  EXPECT_EQ(world.actors[fixture.bystander].alerted, 0);
  EXPECT_EQ(world.scare_mask, 0u);
  EXPECT_EQ(update.actor.sound_slots[0].sound, 33);
  const MuzzleFlash flash{7, kShooter, {10, 20, -5}, 20, 0};
  EXPECT_EQ(world.muzzle_flashes.slots[0].record, flash);
}

TEST(DirectionalShot, NothingHappensOffTheTickWithoutALivingTargetOrWithoutTheTool) {
  struct Case {
    std::string what;
    std::function<void(ActorUpdate&)> setup;
    std::uint32_t tool;
  };
  const Case cases[] = {
      {"another tick", [](ActorUpdate& u) { u.actor.operation_ticks = 5; }, 0},
      {"dead or no target", [](ActorUpdate& u) { u.target_alive = false; }, 0},
      {"tool beyond the list", {}, 1},
  };
  for (const Case& c : cases) {
    // Each case breaks one condition: the wrong tick, no living target, or a tool index past the
    // one tool in the list.
    DirectionalLevel fixture([&](EntitiesDescription& e) { e.actors[0].operations[0].directional_shot.part.przedmiot = c.tool; });
    const std::uint32_t state = fixture.level->world.random_state;
    const ActorUpdate update = fixture.fire(c.setup);
    EXPECT_EQ(fixture.level->world.projectiles.slots[0].present, 0) << c.what;
    EXPECT_EQ(fixture.level->world.muzzle_flashes.slots[0].present, 0) << c.what;
    EXPECT_EQ(fixture.level->world.flash_lights.slots[0].present, 0) << c.what;
    EXPECT_EQ(update.actor.sound_slots[0].stamp, 0) << c.what;
    // With any condition unmet, nothing is drawn, spawned or played.
    EXPECT_EQ(fixture.level->world.random_state, state) << c.what;
  }
}

TEST(DirectionalShot, AFullPoolStillFlashesAndSoundsAndTheLightIsReplaced) {
  DirectionalLevel fixture;
  WorldState& world = fixture.level->world;
  for (int i = 0; i < 96; ++i) allocate_pool_slot(world.projectiles, Projectile{0, kPlayerOwner});
  allocate_pool_slot(world.flash_lights, FlashLight{kShooter, {1, 1, 1}, 3, 3, 2});
  const ActorUpdate update = fixture.fire();
  EXPECT_EQ(fixture.projectile().shooter, kPlayerOwner);
  EXPECT_EQ(world.muzzle_flashes.slots[0].present, 1);
  // The shooter's existing light in slot 0 is overwritten with the new values instead of a second
  // light being added, so slot 1 stays empty.
  EXPECT_EQ(world.flash_lights.slots[0].record, (FlashLight{kShooter, {10, 20, -5}, 9, 5, 0}));
  EXPECT_EQ(world.flash_lights.slots[1].present, 0);
  EXPECT_EQ(update.actor.sound_slots[0].sound, 33);
}

TEST(DirectionalShot, FireSoundsUpTo255Play) {
  for (const std::int32_t sound : {0, 255, 256, -1}) {
    DirectionalLevel fixture([&](EntitiesDescription& e) { e.tools[0].odglos = sound; });
    const ActorUpdate update = fixture.fire();
    // Only 0 through 255 play; 256 and -1 leave the slots unstamped.
    const bool played = sound >= 0 && sound <= 255;
    EXPECT_EQ(update.actor.sound_slots[0].stamp, played ? 1 : 0) << sound;
  }
}

}  // namespace
}  // namespace vb
