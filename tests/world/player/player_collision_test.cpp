#include "world/player/player_collision.h"

#include <limits>

#include <gtest/gtest.h>

#include "mechanics_fixture.h"
#include "world/entity_boxes.h"

namespace vb {
namespace {

namespace sound = test::mechanics_sound;
using test::Mechanics;

bool slot_has(const PlayerState& player, std::uint8_t id) {
  for (const SoundSlot& slot : player.sound_slots) {
    if (slot.stamp != 0 && slot.sound == id) return true;
  }
  return false;
}

// Stands still for a few ticks so that the ground, its friction and the box are his.
void settle(Mechanics& m, const Vec3& at) {
  m.put_player(at);
  m.ticks(3);
}

TEST(PlayerCollision, AFallFromAHeightLandsWithTheDamageOfItsStop) {
  struct Case {
    const char* name;
    float height;  // above the floor
    std::int32_t health;
    std::uint8_t invulnerable;
    std::int32_t health_after;
    bool thud;
    std::uint8_t cry;  // 0: none
  };
  // From rest a fall of n ticks stops at 2n: 380 < height <= 420 lands at 40 (52 points),
  // 240 < height <= 272 at 32 (13 points), 156 < height <= 182 at 26 (a thud only).
  const Case cases[] = {
      {"a short fall is silent", 30, 100, 0, 100, false, 0},
      {"a thud without damage", 170, 100, 0, 100, true, 0},
      {"a hard landing hurts", 260, 100, 0, 100 - 13, true, sound::hurt},
      {"landing at 40 costs 52", 400, 100, 0, 100 - 52, true, sound::hurt},
      {"a landing that takes all the health kills", 400, 52, 0, 0, true, sound::dies},
      {"invulnerable: the thud only", 400, 100, 1, 100, true, 0},
  };
  for (const Case& c : cases) {
    Mechanics m;
    m.player().health = c.health;
    m.player().invulnerable = c.invulnerable;
    m.put_player({256, 256, 256 - c.height});
    float flash = 0;
    for (int tick = 0; tick < 40 && m.player().on_ground == 0; ++tick) {
      m.tick();
      flash = m.player().damage_flash;
    }
    EXPECT_EQ(m.player().on_ground, 1) << c.name;
    EXPECT_EQ(m.player().health, c.health_after) << c.name;
    EXPECT_FLOAT_EQ(flash, static_cast<float>(c.health - c.health_after)) << c.name;
    EXPECT_EQ(slot_has(m.player(), sound::landing), c.thud) << c.name;
    EXPECT_EQ(slot_has(m.player(), sound::hurt), c.cry == sound::hurt) << c.name;
    EXPECT_EQ(slot_has(m.player(), sound::dies), c.cry == sound::dies) << c.name;
    EXPECT_NEAR(m.player().position[2], 256, 0.1f) << c.name;
    EXPECT_EQ(m.player().velocity[2], 0.0f) << c.name;
  }
}

TEST(PlayerCollision, WalkingLeavesAStepEvery128UnitsLeftFootFirst) {
  Mechanics m;
  settle(m, {256, 40, 256});
  m.player().step_distance = 0;
  const std::uint32_t before = m.world().footprints.counter;
  PlayerCommand walk;
  walk.forward = 1;  // along +y at yaw 0
  walk.run = 1;
  while (m.player().step_distance < 300) m.tick(walk);
  EXPECT_LT(m.player().step_distance, 384.0f);
  const FootprintRing& prints = m.world().footprints;
  ASSERT_EQ(prints.counter - before, 2u);
  const Footprint& left = prints.records[before & 31];
  const Footprint& right = prints.records[(before + 1) & 31];
  EXPECT_EQ(left.foot, 0);
  EXPECT_EQ(right.foot, 1);
  // Beside the path, four units to either side (the yaw is 0, so across is x).
  EXPECT_EQ(left.position[0], 256 - 4.0f);
  EXPECT_EQ(right.position[0], 256 + 4.0f);
  EXPECT_GT(right.position[1], left.position[1]);
  // Where the motion step put him, before the floor stopped his fall of 2 units.
  EXPECT_EQ(left.position[2], 258.0f);
  EXPECT_TRUE(slot_has(m.player(), sound::stone_left));
  EXPECT_TRUE(slot_has(m.player(), sound::stone_right));
}

TEST(PlayerCollision, StepsFollowTheSurfaceUnderFoot) {
  struct Case {
    const char* name;
    Vec3 at;
    float walked_before;
    std::uint8_t step_sound;  // 0: none
    bool footprint;
  };
  const Case cases[] = {
      {"stone, left foot", {256, 256, 256}, 127.5f, sound::stone_left, true},
      {"stone, right foot", {256, 256, 256}, 255.5f, sound::stone_right, true},
      {"stone, between steps", {256, 256, 256}, 130, 0, false},
      {"metal: sounds above 127, no footprints", {2300, 1280, 256}, 127.5f, sound::metal_left, false},
  };
  for (const Case& c : cases) {
    Mechanics m;
    settle(m, c.at);
    m.player().step_distance = c.walked_before;
    m.player().sound_slots = {};
    const std::uint32_t prints = m.world().footprints.counter;
    m.player().velocity = {3, 0, 0};  // braked to 2 by the ground
    m.tick();
    EXPECT_EQ(m.world().footprints.counter - prints, c.footprint ? 1u : 0u) << c.name;
    EXPECT_EQ(m.player().sound_slots[0].sound, c.step_sound) << c.name;
  }
}

TEST(PlayerCollision, IceGivesNoGripSoTheSpeedIsKept) {
  Mechanics m;
  settle(m, {1280, 1280, 256});
  EXPECT_EQ(m.player().friction, 0.0f);
  m.player().velocity = {3, 0, 0};
  m.tick();
  EXPECT_FLOAT_EQ(m.player().velocity[0], 3);
  settle(m, {256, 256, 256});
  EXPECT_EQ(m.player().friction, 4.0f);
}

TEST(PlayerCollision, CrouchingIsForcedUnderALowCeilingUntilThePlayerIsOutFromUnderIt) {
  Mechanics m;
  m.player().crouch = 1;
  m.put_player({1664, 256, 256});
  m.ticks(5);
  EXPECT_EQ(m.player().crouch, 1.0f);  // the upward probe meets the ceiling
  PlayerCommand walk_out;
  walk_out.yaw = 1.5707964f;  // forward is -x
  walk_out.forward = 1;
  std::uint32_t ticks = 0;
  while (m.player().position[0] + 14 >= 1536 && ticks < 300) {
    EXPECT_EQ(m.player().crouch, 1.0f) << m.player().position[0];
    m.tick(walk_out);
    ++ticks;
  }
  ASSERT_LT(ticks, 300u);
  // Free above: he rises a step per tick, starting with the tick that took him out.
  EXPECT_FLOAT_EQ(m.player().crouch, 1 - 0.13333334f);
  m.ticks(6, walk_out);
  EXPECT_GT(m.player().crouch, 0.0f);
  m.tick(walk_out);
  EXPECT_EQ(m.player().crouch, 0.0f);
  PlayerCommand down;
  down.move_down = 1;
  for (int i = 1; i <= 8; ++i) {
    m.tick(down);
    EXPECT_FLOAT_EQ(m.player().crouch, std::min(0.13333334f * static_cast<float>(i), 1.0f)) << i;
  }
  EXPECT_EQ(m.player().crouch, 1.0f);
  const EntityBox& box = m.world().entity_boxes.at(m.player().box_index);
  EXPECT_FLOAT_EQ(box.max[2] - box.min[2], 31.5f);
}

TEST(PlayerCollision, EnteringWaterBrakesToItsSpeedAndSplashes) {
  Mechanics m;
  m.put_player({256, 1280, 260});
  m.player().velocity = {0, 0, 30};
  m.tick();
  EXPECT_EQ(m.player().in_liquid, 1);
  EXPECT_FLOAT_EQ(m.player().velocity[2], 17.2f);
  EXPECT_TRUE(slot_has(m.player(), sound::into_water));
  // Out again by noclip-free flight upward: the leaving sound.
  m.put_player({256, 1280, 200});
  m.tick();
  EXPECT_EQ(m.player().in_liquid, 0);
  EXPECT_TRUE(slot_has(m.player(), sound::out_of_water));
}

TEST(PlayerCollision, TheJetpackAndSwimmingLiftThePlayerInTheTick) {
  Mechanics m;
  m.put_player({256, 256, -300});
  m.player().jetpack_on = 1;
  PlayerCommand up;
  up.vertical = -1;
  for (int i = 1; i <= 5; ++i) {
    m.tick(up);
    EXPECT_FLOAT_EQ(m.player().velocity[2], -0.4f * static_cast<float>(i)) << i;
  }
  m.player().jetpack_on = 0;
  m.put_player({256, 1280, 450});
  m.player().velocity = {};
  m.player().in_liquid = 1;
  m.tick(up);
  EXPECT_FLOAT_EQ(m.player().velocity[2], (6.0f / 16.0f * -1 + 0.125f) * 0.9375f);
  EXPECT_EQ(m.player().in_liquid, 1);
}

TEST(PlayerCollision, NoclipMovesThroughWallsWithoutABox) {
  Mechanics m;
  m.player().noclip = 1;
  m.put_player({256, 256, 256});
  PlayerCommand fly;
  fly.yaw = 3.1415927f;  // forward is -y
  fly.forward = 1;
  m.ticks(30, fly);
  EXPECT_LT(m.player().position[1], 0.0f);  // through the hall's wall
  EXPECT_EQ(m.player().box_index, kNoIndex);
  for (const EntityBox& box : m.world().entity_boxes) EXPECT_NE(box.owner, kPlayerOwner);
}

TEST(PlayerCollision, WalkingIntoTheCratePushesItHalfTheStep) {
  Mechanics m;
  const Vec3 crate = m.world().actors.at(test::kCrateActor).position;
  settle(m, {crate[0] - 30.5f, crate[1], 256});  // half a unit short of it
  m.player().friction = 0;  // keeps the speed the test gives
  m.player().velocity = {10, 0, 0};
  PlayerCommand run;
  run.run = 1;
  m.tick(run);
  const ActorState& moved = m.world().actors.at(test::kCrateActor);
  // The half step of 5 less the half unit it took to touch.
  EXPECT_NEAR(moved.position[0], crate[0] + 4.5f, 0.01f);
  EXPECT_EQ(moved.position[1], crate[1]);
  const EntityBox& box = m.world().entity_boxes.at(moved.box_index);
  EXPECT_EQ(box.min[0], moved.position[0] - 16);
  // The player stops at the crate's new place.
  EXPECT_NEAR(m.player().position[0] + 14, box.min[0], 0.05f);
  EXPECT_LE(m.player().position[0] + 14, box.min[0]);
}

TEST(PlayerCollision, ACrateAgainstAWallStopsThePlayer) {
  Mechanics m;
  m.put_actor(test::kCrateActor, {2048 - 16.5f, 256, 256});
  settle(m, {2048 - 70, 256, 256});
  PlayerCommand push;
  push.yaw = -1.5707964f;  // forward is +x
  push.forward = 1;
  push.run = 1;
  m.ticks(20, push);
  const ActorState& crate = m.world().actors.at(test::kCrateActor);
  EXPECT_NEAR(crate.position[0], 2048 - 16.5f, 0.5f);
  EXPECT_LE(crate.position[0] + 16, 2048.0f);
  EXPECT_LE(m.player().position[0] + 14, crate.position[0] - 16);
  EXPECT_GT(m.player().position[0] + 14, crate.position[0] - 16 - 0.1f);
}

TEST(PlayerCollision, ProjectilesInTheSweptRegionHitTheMoverButNotTheirShooter) {
  ProjectilePool pool;
  std::vector<ImpactRecord> hits;
  const Box3 box{-14, -14, -64, 14, 14, 0};
  const Projectile in_path{test::kBulletTool, 3, 5, {0, 50, -30}, {1, 2, 3}};
  const Projectile beside{test::kBulletTool, 3, 5, {100, 50, -30}, {}};
  const Projectile own{test::kBulletTool, kPlayerOwner, 5, {0, 50, -30}, {}};
  allocate_pool_slot(pool, in_path);
  allocate_pool_slot(pool, beside);
  allocate_pool_slot(pool, own);
  collide_point_with_pool({0, 0, 0}, {0, 0, 0}, box, kPlayerOwner, pool, hits);  // no move, no test
  EXPECT_TRUE(hits.empty());
  collide_point_with_pool({0, 0, 0}, {0, 100, 0}, box, kPlayerOwner, pool, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], (ImpactRecord{test::kBulletTool, {0, 50, -30}, {1, 2, 3}, kNoIndex, kNoIndex, kPlayerOwner, 3}));
  EXPECT_FALSE(pool_slot_live(pool, 0));
  EXPECT_TRUE(pool_slot_live(pool, 1));
  EXPECT_TRUE(pool_slot_live(pool, 2));
}

TEST(PlayerCollision, ThePlayersMoveRunsIntoAProjectileInTheTick) {
  Mechanics m;
  settle(m, {256, 100, 256});
  allocate_pool_slot(m.world().projectiles, Projectile{test::kBulletTool, test::kGuardActor, 0, {256, 120, 230}, {}});
  allocate_pool_slot(m.world().projectiles, Projectile{test::kBulletTool, kPlayerOwner, 0, {256, 120, 230}, {}});
  PlayerCommand walk;
  walk.forward = 1;
  walk.run = 1;
  // The impact phase of the same tick takes the hit off the list, so the hit shows in what it did.
  for (int i = 0; i < 10 && pool_slot_live(m.world().projectiles, 0); ++i) m.tick(walk);
  EXPECT_FALSE(pool_slot_live(m.world().projectiles, 0));
  EXPECT_TRUE(pool_slot_live(m.world().projectiles, 1));  // his own stays
}

}  // namespace
}  // namespace vb

namespace vb {
namespace {

TEST(PlayerCollision, HugeOrNotANumberDistancesAndStopsStayDefined) {
  for (const float walked : {3e38f, -3e38f, std::numeric_limits<float>::quiet_NaN()}) {
    test::Mechanics m;
    m.put_player({256, 256, 256});
    m.ticks(2);
    m.player().step_distance = walked;
    m.player().velocity = {6, 0, 0};
    const std::uint32_t prints = m.world().footprints.counter;
    m.tick();
    EXPECT_EQ(m.world().footprints.counter, prints) << walked;
  }
  test::Mechanics m;
  m.put_player({256, 1280, 450});  // in the pool, where nothing caps the fall
  m.player().in_liquid = 1;
  m.player().velocity = {0, 0, 1e30f};
  m.tick();
  EXPECT_EQ(m.player().on_ground, 1);
  EXPECT_EQ(m.player().health, 0);  // the stop's damage saturates and takes all
}

}  // namespace
}  // namespace vb
