/*
 * Tests fly_projectiles, which advances the live projectiles by one tick through the Mechanics
 * fixture's level. Striking a wall or an actor box ends the flight and queues an ImpactRecord in
 * world.hits. Grenades and bouncers reflect and make sounds, and a fuse ends a grenade after a set
 * number of ticks. Liquids douse or bubble, crossing water splashes, gravity and age apply, and
 * some projectiles leave as sky shots. The helpers put a projectile into a pool slot, run ticks,
 * read a slot's record and count new entries in the sound ring; each test fires, flies, then
 * inspects pools, hits and sounds.
 */
#include "world/weapons/projectile_flight.h"

#include <gtest/gtest.h>

#include "common/f32_math.h"
#include "mechanics_fixture.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

namespace sound = test::mechanics_sound;
using test::Mechanics;

// Map object that the range's walls belong to, as recorded in a wall hit.
constexpr std::uint32_t kRangeRoom = 16;  // map object of the range
constexpr std::uint32_t kShooter = 7;

std::uint32_t fire(Mechanics& m, std::uint32_t tool, const Vec3& at, const Vec3& velocity,
                   std::uint32_t shooter = kShooter) {
  // allocate_pool_slot's result is dereferenced without a check, so the projectile pool must have
  // a free slot.
  return *allocate_pool_slot(m.world().projectiles, Projectile{tool, shooter, 0, at, velocity});
}

void fly(Mechanics& m, std::uint32_t ticks = 1) {
  // Each call is one tick of flight for every projectile in the pool.
  for (std::uint32_t i = 0; i < ticks; ++i) fly_projectiles(m.resources(), m.level(), m.world());
}

const Projectile& record(Mechanics& m, std::uint32_t slot) { return m.world().projectiles.slots.at(slot).record; }

std::uint32_t new_events(const SoundEventRing& ring, std::uint32_t from) {
  // Adding kSoundEventCount before subtracting keeps the unsigned difference right after the ring
  // wraps: with from at kSoundEventCount - 1 and next at 1, the result is 2.
  return (ring.next + kSoundEventCount - from) % kSoundEventCount;
}

TEST(ProjectileFlight, TheLookAheadStrikesAWallHalfAUnitBeyondTheStep) {
  Mechanics m;
  // From x 40.5 a step of -40 ends at 0.5, and the look-ahead half a unit further reaches the wall
  // at x = 0, so this one strikes.
  const std::uint32_t short_of_wall = fire(m, test::kBulletTool, {40.5f, 3300, 300}, {-40, 0, 0});
  // From 41.5 the step ends at 1.5 and the look-ahead reaches only 1.0, so this one flies on.
  const std::uint32_t clear = fire(m, test::kBulletTool, {41.5f, 3400, 300}, {-40, 0, 0});
  fly(m);
  EXPECT_FALSE(pool_slot_live(m.world().projectiles, short_of_wall));
  ASSERT_EQ(m.world().hits.size(), 1u);
  const ImpactRecord& hit = m.world().hits[0];
  EXPECT_NEAR(hit.point[0], 0, 1e-3f);  // on the wall, not at the end of the step
  EXPECT_EQ(hit.point[1], 3300.0f);
  EXPECT_EQ(hit.velocity, (Vec3{-40, 0, 0}));
  // A wall hit names the room and the polygon struck, no owner, and the shooter passed to fire.
  EXPECT_EQ(hit.map_object, kRangeRoom);
  EXPECT_LT(hit.polygon, m.level().polygons->polygons.size());
  EXPECT_EQ(hit.hit_owner, kNoIndex);
  EXPECT_EQ(hit.shooter, kShooter);
  ASSERT_TRUE(pool_slot_live(m.world().projectiles, clear));
  EXPECT_EQ(record(m, clear).position, (Vec3{1.5f, 3400, 300}));
  // The survivor has moved by its full velocity and aged one tick.
  EXPECT_EQ(record(m, clear).age, 1u);
}

TEST(ProjectileFlight, BoxesOfOthersAreStruckTheShootersNever) {
  Mechanics m;
  const ActorState& guard = m.world().actors.at(test::kGuardActor);  // box 884..916, z 192..256
  // Starting 30 short of the guard's centre, a step of 40 crosses the near face at centre - 16.
  const Vec3 from{guard.position[0] - 30, guard.position[1], 230};
  // Fired by the guard itself, this one passes through its shooter's box and is still live after
  // the tick.
  const std::uint32_t own = fire(m, test::kBulletTool, from, {40, 0, 0}, test::kGuardActor);
  fire(m, test::kBulletTool, from, {40, 0, 0});
  // Starting inside the box, it is recorded as a hit at its start point.
  fire(m, test::kBulletTool, {guard.position[0], guard.position[1], 230}, {0, 40, 0});  // from inside
  fly(m);
  // Only the two projectiles from other shooters strike; a box hit carries no polygon or map
  // object.
  ASSERT_EQ(m.world().hits.size(), 2u);
  EXPECT_EQ(m.world().hits[0].hit_owner, test::kGuardActor);
  EXPECT_FLOAT_EQ(m.world().hits[0].point[0], guard.position[0] - 16);
  EXPECT_EQ(m.world().hits[0].polygon, kNoIndex);
  EXPECT_EQ(m.world().hits[0].map_object, kNoIndex);
  EXPECT_EQ(m.world().hits[1].hit_owner, test::kGuardActor);
  EXPECT_EQ(m.world().hits[1].point, (Vec3{guard.position[0], guard.position[1], 230}));
  EXPECT_TRUE(pool_slot_live(m.world().projectiles, own));
}

TEST(ProjectileFlight, AGrenadeBouncesOffTheFloorWithHalfItsMirroredSpeedAndSounds) {
  Mechanics m;
  // Starting 7 short of the floor at z 512 and moving +10 on z, it reaches the floor within the
  // tick; +z points down here, as gravity adds 1.38 to it.
  const std::uint32_t slot = fire(m, test::kGrenadeTool, {200, 3300, 505}, {5, 0, 10});
  const std::uint32_t events = m.world().sound_events.next;
  fly(m);
  ASSERT_TRUE(pool_slot_live(m.world().projectiles, slot));
  EXPECT_TRUE(m.world().hits.empty());
  const Projectile& grenade = record(m, slot);
  // The velocity is mirrored on z and halved, (5, 0, 10) becoming (2.5, 0, -5), and then gravity
  // adds 1.38.
  EXPECT_EQ(grenade.velocity, (Vec3{2.5f, 0, -5 + 1.38f}));  // then gravity
  EXPECT_LT(grenade.position[2], 512.0f);
  EXPECT_GT(grenade.position[0], 203.5f);
  ASSERT_EQ(new_events(m.world().sound_events, events), 2u);
  const SoundEvent& own = m.world().sound_events.events[events];
  const SoundEvent& surface = m.world().sound_events.events[(events + 1) % kSoundEventCount];
  EXPECT_EQ(own.sound, sound::grenade_hit);
  // The grenade's own sound has volume post-bounce speed * 255 / 20, truncated: sqrt(2.5² + 5²) ≈
  // 5.59 gives 71.
  EXPECT_EQ(own.volume, static_cast<std::uint8_t>(f32_sqrt(2.5f * 2.5f + 25.0f) * 255.0f / 20.0f));
  // The surface's sound follows at full volume.
  EXPECT_EQ(surface.sound, sound::stone_impact);
  EXPECT_EQ(surface.volume, 255);
}

TEST(ProjectileFlight, AGrenadeIntoACornerBouncesAtMostThreeTimesInATick) {
  Mechanics m;
  // The floor 7 away, the wall at x = 0 12 away, the wall at y = 3072 18 away.
  const std::uint32_t slot = fire(m, test::kGrenadeTool, {12, 3090, 505}, {-60, -60, 60});
  const std::uint32_t events = m.world().sound_events.next;
  fly(m);
  ASSERT_TRUE(pool_slot_live(m.world().projectiles, slot));
  // Floor and both walls are struck in the one tick, each bounce queueing the grenade's sound and
  // the surface's.
  EXPECT_EQ(new_events(m.world().sound_events, events), 6u);  // three bounces, two sounds each
  const Projectile& grenade = record(m, slot);
  // Everything mirrored once and halved three times; the rest of the motion is dropped.
  EXPECT_FLOAT_EQ(grenade.velocity[0], 60.0f / 8);
  EXPECT_FLOAT_EQ(grenade.velocity[1], 60.0f / 8);
  EXPECT_FLOAT_EQ(grenade.velocity[2], -60.0f / 8 + 1.38f);
  // The grenade stays inside the corner after the tick.
  EXPECT_GT(grenade.position[0], 0.0f);
  EXPECT_GT(grenade.position[1], 3072.0f);
  EXPECT_LT(grenade.position[2], 512.0f);
}

TEST(ProjectileFlight, AGrenadesFuseEndsItOnTheSixtiethTickUnlessItStruckFirst) {
  Mechanics m;
  // Dropped at rest at z -700, far from the floor, it strikes nothing before its fuse runs out.
  const std::uint32_t grenade = fire(m, test::kGrenadeTool, {1000, 256, -700}, {0, 0, 0});
  const Vec3 guard = m.world().actors.at(test::kGuardActor).position;
  // A grenade thrown at the guard from 30 away strikes its box on the first tick and is gone,
  // before any fuse.
  const std::uint32_t thrown = fire(m, test::kGrenadeTool, {guard[0] - 30, guard[1], 230}, {20, 0, 0});
  fly(m);
  ASSERT_EQ(m.world().hits.size(), 1u);
  EXPECT_EQ(m.world().hits[0].hit_owner, test::kGuardActor);
  EXPECT_FALSE(pool_slot_live(m.world().projectiles, thrown));
  // After 59 ticks in all, the dropped grenade is still live and has made no hit.
  fly(m, 58);
  ASSERT_TRUE(pool_slot_live(m.world().projectiles, grenade));
  EXPECT_EQ(m.world().hits.size(), 1u);
  // Copied by value because the slot is freed on the next tick.
  const Projectile last = record(m, grenade);
  // The 60th tick ends it with a hit naming no owner, polygon or map object.
  fly(m);
  EXPECT_FALSE(pool_slot_live(m.world().projectiles, grenade));
  ASSERT_EQ(m.world().hits.size(), 2u);
  const ImpactRecord& fuse = m.world().hits[1];
  EXPECT_EQ(fuse.tool, test::kGrenadeTool);
  EXPECT_EQ(fuse.hit_owner, kNoIndex);
  EXPECT_EQ(fuse.polygon, kNoIndex);
  EXPECT_EQ(fuse.map_object, kNoIndex);
  // It fell and bounced on the hall's floor meanwhile; it ends where its last tick took it.
  EXPECT_GT(fuse.point[2], -700.0f);
  EXPECT_LT(fuse.point[2], 256.0f);
  // The fuse point differs from the position before the last tick, so that tick's motion is
  // applied before the grenade ends.
  EXPECT_NE(fuse.point, last.position);
}

TEST(ProjectileFlight, LiquidsDouseBurningProjectilesAndBubbleTheOthers) {
  Mechanics m;
  // A napalm projectile inside the liquid is removed without a hit.
  const std::uint32_t burning = fire(m, test::kNapalmTool, {256, 1280, 400}, {1, 0, 0});
  // A bullet in the same liquid flies on and leaves a bubble at its position from before the move.
  const std::uint32_t bullet = fire(m, test::kBulletTool, {256, 1300, 400}, {1, 0, 0});
  // The napalm projectile in the air leaves a trail puff instead.
  const std::uint32_t in_air = fire(m, test::kNapalmTool, {1000, 256, 100}, {1, 0, 0});
  fly(m);
  EXPECT_FALSE(pool_slot_live(m.world().projectiles, burning));
  EXPECT_TRUE(m.world().hits.empty());
  EXPECT_TRUE(pool_slot_live(m.world().projectiles, bullet));
  EXPECT_TRUE(pool_slot_live(m.world().bubbles, 0));
  EXPECT_EQ(m.world().bubbles.slots[0].record.position, (Vec3{256, 1300, 400}));
  EXPECT_TRUE(pool_slot_live(m.world().projectiles, in_air));
  ASSERT_TRUE(pool_slot_live(m.world().trail_puffs, 0));
  EXPECT_EQ(m.world().trail_puffs.slots[0].record, (TrailPuff{1, {1000, 256, 100}, 0}));
  // Only one bubble exists, so the napalm in the liquid made none.
  EXPECT_FALSE(pool_slot_live(m.world().bubbles, 1));
}

TEST(ProjectileFlight, CrossingTheWaterSurfaceSplashes) {
  for (const bool full : {false, true}) {
    Mechanics m;
    if (full) {
      // In the full case every droplet slot is taken first.
      while (allocate_pool_slot(m.world().droplets, Particle{})) {
      }
    }
    fire(m, test::kBulletTool, {256, 1280, 230}, {0, 0, 40});
    // A copy of the world advanced by 48 draws predicts the random state after the splash.
    WorldState expected_draws = m.world();
    for (int i = 0; i < 48; ++i) next_random(expected_draws);
    fly(m);
    // The 48 draws are taken even when no droplet slot is free, so the random sequence does not
    // depend on the pool.
    EXPECT_EQ(m.world().random_state, expected_draws.random_state) << full;  // drawn even when full
    ASSERT_TRUE(pool_slot_live(m.world().ripples, 0));
    // The bullet climbs from z 230 to 270 across the surface at z 256, where the ripple is placed.
    EXPECT_EQ(m.world().ripples.slots[0].record.position, (Vec3{256, 1280, 256}));
    if (full) continue;
    // Sixteen droplets, each with speed 7.19 to 12.01 and -z at least 0.965 of the speed, which is
    // within 15 degrees of straight up; the seventeenth slot stays free.
    for (std::uint32_t d = 0; d < 16; ++d) {
      ASSERT_TRUE(pool_slot_live(m.world().droplets, d));
      const Particle& drop = m.world().droplets.slots[d].record;
      const float speed = f32_sqrt(drop.velocity[0] * drop.velocity[0] + drop.velocity[1] * drop.velocity[1] +
                                   drop.velocity[2] * drop.velocity[2]);
      EXPECT_GE(speed, 7.19f);
      EXPECT_LE(speed, 12.01f);
      EXPECT_LE(drop.velocity[2], -0.965f * speed);  // within 15 degrees of straight up
    }
    EXPECT_FALSE(pool_slot_live(m.world().droplets, 16));
  }
}

TEST(ProjectileFlight, ModelsFallAgeAndEnd) {
  Mechanics m;
  // kFlashTool's projectile ends after a single tick.
  const std::uint32_t flash = fire(m, test::kFlashTool, {1000, 256, 0}, {1, 0, 0});
  const std::uint32_t lob = fire(m, test::kLobTool, {1000, 300, 0}, {1, 0, 0});
  const std::uint32_t up = fire(m, test::kBulletTool, {1100, 256, 200}, {0, 0, -2});
  const std::uint32_t level = fire(m, test::kBulletTool, {100, 100, 100}, {1, 0, 0});
  const std::uint32_t steep = fire(m, test::kBulletTool, {1200, 256, 200}, {1, 0, -4});
  fly(m);
  EXPECT_FALSE(pool_slot_live(m.world().projectiles, flash));
  // kLobTool's projectile gains 0.46 on z in its first tick from rest, against 1.38 for grenades.
  EXPECT_EQ(record(m, lob).velocity[2], 0.46f);
  // Freed early so it does not reach the floor and queue a hit.
  free_pool_slot(m.world().projectiles, lob);  // before it reaches the floor
  // After 89 ticks in all, "up" is still live and nothing has left as a sky shot.
  fly(m, 88);
  EXPECT_EQ(m.world().sky_shots, 0u);
  EXPECT_TRUE(pool_slot_live(m.world().projectiles, up));
  // The 90th tick ends the rest; only "up", with no horizontal speed, counts as a sky shot, while
  // "steep" climbs at 4 to 1 and does not.
  fly(m);
  EXPECT_FALSE(pool_slot_live(m.world().projectiles, up));
  EXPECT_FALSE(pool_slot_live(m.world().projectiles, level));
  EXPECT_FALSE(pool_slot_live(m.world().projectiles, steep));
  EXPECT_EQ(m.world().sky_shots, 1u);  // only the one climbing at more than 5 to 1
  EXPECT_TRUE(m.world().hits.empty());
}

TEST(ProjectileFlight, GlassStopsEvenABouncingProjectile) {
  Mechanics m;
  // Glass at x 768 stops a bouncer with a hit.
  fire(m, test::kBouncerTool, {740, 3300, 300}, {30, 0, 0});
  fire(m, test::kBouncerTool, {1000, 3400, 300}, {30, 0, 0});  // the stone wall beyond
  fly(m);
  ASSERT_EQ(m.world().hits.size(), 1u);
  const ImpactRecord& hit = m.world().hits[0];
  EXPECT_NEAR(hit.point[0], 768, 1e-3f);
  EXPECT_EQ(m.level().polygons->polygons.at(hit.polygon).texture, test::kGlassTexture);
  // The second bouncer reflects from the stone wall and stays in slot 1 with x speed -30 *
  // 0.70710677, queueing no hit.
  EXPECT_TRUE(pool_slot_live(m.world().projectiles, 1));
  EXPECT_FLOAT_EQ(record(m, 1).velocity[0], -30 * 0.70710677f);
}

TEST(ProjectileFlight, AToolNumberBeyondTheListFliesStraight) {
  Mechanics m;
  // Tool number 999 lies beyond the tool list.
  const std::uint32_t slot = fire(m, 999, {1000, 256, 100}, {0, 0, -1});
  fly(m);
  // It moves by its velocity, which stays unchanged: no gravity or other rule applies.
  EXPECT_EQ(record(m, slot).position, (Vec3{1000, 256, 99}));
  EXPECT_EQ(record(m, slot).velocity, (Vec3{0, 0, -1}));
}

}  // namespace
}  // namespace vb
