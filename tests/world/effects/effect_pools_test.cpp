/*
 * Drives advance_effect_pools on a WorldTestLevel and checks what one tick, or a run of ticks,
 * does to records placed straight into the WorldState slot pools with allocate_pool_slot.
 * Lifetimes combines ticks_alive with a slot_live predicate to count how many ticks a lone record
 * stays live. The other tests read positions, velocities, ages, freed slots, player damage and
 * blood marks after a fixed number of ticks. Where a tick may draw random numbers, a test replays
 * draws on a separate copy of the state and compares random_state, which pins down how many draws
 * were made.
 */
#include "world/effects/effect_pools.h"

#include <functional>

#include <gtest/gtest.h>

#include "common/f32_math.h"
#include "world_state/world_random.h"
#include "world_test_level.h"

namespace vb {
namespace {

using test::WorldTestLevel;

// The lifetimes below depend on kInAir lying in open air and kInWater lying inside the level's
// liquid.
constexpr Vec3 kInAir{256, 256, 100};
constexpr Vec3 kInWater{64, 64, 250};
constexpr Vec3 kOutside{2000, 2000, 0};  // nothing below

// Ticks the pools until `live` says the record is gone; returns the number of ticks it lived.
std::uint32_t ticks_alive(WorldTestLevel& t, const std::function<bool(const WorldState&)>& live) {
  std::uint32_t ticks = 0;
  // The liveness check comes before each advance, so a record freed by the Nth advance gives N and
  // one never live gives 0; the 1000-tick cap only stops a record that never dies, and a result of
  // exactly 1000 means the cap was reached.
  while (live(t.world) && ticks < 1000) {
    advance_effect_pools(t.resources(), t.level, t.world);
    ++ticks;
  }
  return ticks;
}

template <class Record, std::size_t Capacity>
std::function<bool(const WorldState&)> slot_live(SlotPool<Record, Capacity> WorldState::*pool, std::uint32_t slot) {
  return [pool, slot](const WorldState& world) { return pool_slot_live(world.*pool, slot); };
}

TEST(EffectPools, Lifetimes) {
  // Each case allocates one record into the freshly reset world, returns the predicate that tracks
  // its slot, and gives the expected number of advances before that slot stops being live.
  struct Case {
    const char* name;
    std::function<std::function<bool(const WorldState&)>(WorldState&)> create;
    std::uint32_t lifetime;
  };
  // The result of allocate_pool_slot is dereferenced without a check, relying on the pool being
  // empty after the reset in the loop below.
  const auto one = [](auto& pool, const auto& record) { return *allocate_pool_slot(pool, record); };
  // Records start from default or near-default fields, so each count is the pool's own lifetime
  // for that start; for example a muzzle flash is gone after 3 advances, and a blood drop at
  // kOutside lasts 120.
  const std::vector<Case> cases = {
      {"flames", [&](WorldState& w) { return slot_live(&WorldState::flames, one(w.flames, Flame{kNoIndex})); }, 360},
      {"smoke emitters",
       [&](WorldState& w) { return slot_live(&WorldState::smoke_emitters, one(w.smoke_emitters, SmokeEmitterState{kInAir})); },
       9},
      {"smoke puffs", [&](WorldState& w) { return slot_live(&WorldState::smoke_puffs, one(w.smoke_puffs, Particle{kInAir})); },
       22},
      {"broken surfaces",
       [&](WorldState& w) { return slot_live(&WorldState::broken_surfaces, one(w.broken_surfaces, BrokenSurface{})); },
       120},
      {"muzzle flashes",
       [&](WorldState& w) { return slot_live(&WorldState::muzzle_flashes, one(w.muzzle_flashes, MuzzleFlash{})); }, 3},
      {"sparks", [&](WorldState& w) { return slot_live(&WorldState::sparks, one(w.sparks, Particle{kInAir})); }, 18},
      {"impact puffs",
       [&](WorldState& w) { return slot_live(&WorldState::impact_puffs, one(w.impact_puffs, ImpactPuff{})); }, 60},
      {"debris", [&](WorldState& w) { return slot_live(&WorldState::debris, one(w.debris, Debris{kInAir, {}, 0, 1})); },
       150},
      {"stuck effects",
       [&](WorldState& w) { return slot_live(&WorldState::stuck_effects, one(w.stuck_effects, StuckEffect{kInAir})); },
       240},
      {"swirl puffs",
       [&](WorldState& w) { return slot_live(&WorldState::swirl_puffs, one(w.swirl_puffs, SwirlPuff{0, kInAir})); }, 75},
      {"trail puffs",
       [&](WorldState& w) { return slot_live(&WorldState::trail_puffs, one(w.trail_puffs, TrailPuff{1, kInAir})); }, 31},
      {"bubbles in water",
       [&](WorldState& w) { return slot_live(&WorldState::bubbles, one(w.bubbles, PointParticle{kInWater})); }, 60},
      {"droplets in the air",
       [&](WorldState& w) { return slot_live(&WorldState::droplets, one(w.droplets, Particle{kInAir})); }, 30},
      {"ripples", [&](WorldState& w) { return slot_live(&WorldState::ripples, one(w.ripples, PointParticle{})); }, 15},
      {"blood drops that meet nothing",
       [&](WorldState& w) { return slot_live(&WorldState::blood_drops, one(w.blood_drops, Particle{kOutside})); }, 120},
      {"flash lights",
       [&](WorldState& w) { return slot_live(&WorldState::flash_lights, one(w.flash_lights, FlashLight{})); }, 6},
      {"explosions", [&](WorldState& w) { return slot_live(&WorldState::explosions, one(w.explosions, Explosion{})); },
       30},
  };
  // One level is shared; each case rebuilds the world so random state, pool contents and disabled
  // polygons from the previous case cannot change the next count.
  WorldTestLevel t;
  for (const Case& c : cases) {
    t.world = make_level_world_state(0);
    t.world.disabled_polygons = make_disabled_polygon_mask(t.level.polygons->polygons.size());
    // With the moving object boxes cleared, no case can meet or follow a moving box, so the counts
    // come from ageing and the static level alone.
    t.world.moving_object_boxes.clear();
    const auto live = c.create(t.world);
    EXPECT_EQ(ticks_alive(t, live), c.lifetime) << c.name;
  }
}

TEST(EffectPools, FreeingKeepsTheGenerationAndTheRecord) {
  WorldTestLevel t;
  const std::uint32_t slot = *allocate_pool_slot(t.world.muzzle_flashes, MuzzleFlash{7});
  for (int i = 0; i < 3; ++i) advance_effect_pools(t.resources(), t.level, t.world);
  // A muzzle flash lives 3 ticks, so after three advances its slot is free, yet the slot's
  // generation reads 1 and the record keeps its light_id of 7 and its final age of 3: the stored
  // record is not cleared on freeing.
  EXPECT_FALSE(pool_slot_live(t.world.muzzle_flashes, slot));
  EXPECT_EQ(t.world.muzzle_flashes.slots[slot].generation, 1u);
  EXPECT_EQ(t.world.muzzle_flashes.slots[slot].record.light_id, 7u);
  EXPECT_EQ(t.world.muzzle_flashes.slots[slot].record.age, 3u);
  // A slot with its bit set but no present flag is left alone.
  t.world.ripples.occupancy[0] = 1;
  // Setting the first occupancy word to 1 marks slot 0 taken without going through
  // allocate_pool_slot; after one advance the bit is still set and the age still 0, so the tick
  // neither aged nor freed that slot.
  advance_effect_pools(t.resources(), t.level, t.world);
  EXPECT_EQ(t.world.ripples.occupancy[0], 1u);
  EXPECT_EQ(t.world.ripples.slots[0].record.age, 0u);
}

// Only the flame parameter line differs from a default TestGameSetup.
test::TestGameSetup burning_game() {
  test::TestGameSetup setup;
  setup.game_params = "szkodliwosc_plomieni 0 16\n";  // every tick, (draw & 15 + 16) / 16 = 1 point
  return setup;
}

TEST(EffectPools, FlamesBurnTheirOwnersUntilTheyReachALiquid) {
  WorldTestLevel t(burning_game());
  ASSERT_EQ(t.world.player.health, 100);
  // Armour is cleared so each point of flame damage lands on health; five advances at one point
  // each take health from 100 to 95 and set a damage flash.
  t.world.player.armour = 0;
  allocate_pool_slot(t.world.flames, Flame{kPlayerOwner});
  for (int i = 0; i < 5; ++i) advance_effect_pools(t.resources(), t.level, t.world);
  EXPECT_EQ(t.world.player.health, 95);
  EXPECT_GT(t.world.player.damage_flash, 0.0f);

  // Into the water: the flame goes out on the next tick without burning and without a draw.
  EntityBox& box = t.world.entity_boxes[t.world.player.box_index];
  // A box from 10 to 20 on every axis puts the burning player in the liquid before the next tick.
  box.min = Vec3{10, 10, 10};
  box.max = Vec3{20, 20, 20};
  const std::uint32_t random_before = t.world.random_state;
  advance_effect_pools(t.resources(), t.level, t.world);
  EXPECT_EQ(t.world.player.health, 95);
  // An unchanged random_state shows the liquid check comes before any draw for the flame, and
  // occupancy word 0 back at 0 shows its slot, slot 0, was freed.
  EXPECT_EQ(t.world.random_state, random_before);
  EXPECT_EQ(t.world.flames.occupancy[0], 0u);
}

TEST(EffectPools, FlamesOfGoneOwnersBurnOnAndDrawWithAPeriod) {
  test::TestGameSetup setup;
  setup.game_params = "szkodliwosc_plomieni 3 0\n";  // a draw on every fourth tick, no damage
  WorldTestLevel t(setup);
  // Actor 0 exists but is inactive, so the flame's owner index 0 is in range yet has no one to
  // burn; the flame must not be freed for that.
  t.world.actors.resize(1);  // an inactive actor
  allocate_pool_slot(t.world.flames, Flame{0});
  // The fresh world from make_level_world_state(0) is taken to start from the same random state as
  // the test level's world, so advancing it twice gives the state after exactly two draws, the
  // count expected from eight ticks with a draw every fourth tick; age 8 shows the flame lived
  // through all eight.
  WorldState expected_random = make_level_world_state(0);
  for (int i = 0; i < 8; ++i) advance_effect_pools(t.resources(), t.level, t.world);
  next_random(expected_random);
  next_random(expected_random);
  EXPECT_EQ(t.world.random_state, expected_random.random_state);
  EXPECT_EQ(t.world.flames.slots[0].record.age, 8u);
}

TEST(EffectPools, EmittersEmitIntoTheFirstFreePuffSlotEvenWhenThatIsFull) {
  WorldTestLevel t;
  allocate_pool_slot(t.world.smoke_emitters, SmokeEmitterState{kInAir, Vec3{1, 2, 3}});
  advance_effect_pools(t.resources(), t.level, t.world);
  // The puff was made before the puffs moved: it moved in the tick it was made.
  ASSERT_TRUE(pool_slot_live(t.world.smoke_puffs, 0));
  const Particle& puff = t.world.smoke_puffs.slots[0].record;
  // Expected position is kInAir plus the emitter's direction (1, 2, 3), which the new puff takes
  // as its velocity; age 1 confirms one move in the tick that made it.
  EXPECT_EQ(puff.position, (Vec3{257, 258, 103}));
  EXPECT_EQ(puff.velocity, (Vec3{1, 2, 3}));
  EXPECT_EQ(puff.age, 1u);

  // Filling every occupancy word marks all puff slots taken; the emitter still ages to 2 rather
  // than being freed when it finds no room.
  t.world.smoke_puffs.occupancy.fill(0xffffffffu);
  advance_effect_pools(t.resources(), t.level, t.world);
  EXPECT_EQ(t.world.smoke_emitters.slots[0].record.age, 2u);
}

TEST(EffectPools, Motion) {
  WorldTestLevel t;
  allocate_pool_slot(t.world.smoke_puffs, Particle{kInAir, Vec3{1, -1, -4}, 4});
  allocate_pool_slot(t.world.smoke_puffs, Particle{kInAir, Vec3{0, 0, 2}, 0});
  allocate_pool_slot(t.world.sparks, Particle{kInAir, Vec3{1, 2, 3}});
  allocate_pool_slot(t.world.trail_puffs, TrailPuff{1, kInAir});
  allocate_pool_slot(t.world.trail_puffs, TrailPuff{2, kInAir});
  allocate_pool_slot(t.world.trail_puffs, TrailPuff{3, kInAir});
  allocate_pool_slot(t.world.swirl_puffs, SwirlPuff{0, Vec3{10, 20, 30}, {}, Vec3{3, 4, 0}, 1, 10});
  allocate_pool_slot(t.world.debris, Debris{kOutside, Vec3{10, 0, 0}, 0, 1});
  advance_effect_pools(t.resources(), t.level, t.world);

  EXPECT_EQ(t.world.smoke_puffs.slots[0].record.position, (Vec3{257, 255, 99}));  // rising speed ignored, -0.25 x 4
  // The second puff's z velocity of +2 is applied in full, taking it from 100 to 102, unlike the
  // quarter step of the first puff's -4.
  EXPECT_EQ(t.world.smoke_puffs.slots[1].record.position, (Vec3{256, 256, 102}));
  // A spark moves by its current velocity first and only then gains 1 in z, so it ends at kInAir +
  // (1, 2, 3) with velocity (1, 2, 4).
  EXPECT_EQ(t.world.sparks.slots[0].record.position, (Vec3{257, 258, 103}));
  EXPECT_EQ(t.world.sparks.slots[0].record.velocity, (Vec3{1, 2, 4}));
  // Trail puffs whose first field is 1, 2 and 3 move in z by -2, -0.5 and 0 in one tick.
  EXPECT_EQ(t.world.trail_puffs.slots[0].record.position[2], 98.0f);
  EXPECT_EQ(t.world.trail_puffs.slots[1].record.position[2], 99.5f);
  EXPECT_EQ(t.world.trail_puffs.slots[2].record.position[2], 100.0f);

  const SwirlPuff& swirl = t.world.swirl_puffs.slots[0].record;
  // The base moves by (3, 4, 0) to (13, 24, 30); the drawn point is then the new base plus a
  // radius of 5 * 10 * 0.1 = 5 in the direction of the angle below, with z kept at the base's 30.
  EXPECT_EQ(swirl.base, (Vec3{13, 24, 30}));
  const float radius = 5.0f * 10.0f * 0.1f;
  const float angle = 10.0f * 0.2f + 3.8832221f + 13.0f + 24.0f;
  EXPECT_EQ(swirl.drawn, (Vec3{13 + radius * f32_cos(angle), 24 + radius * f32_sin(angle), 30}));

  const Debris& debris = t.world.debris.slots[0].record;
  // Debris at kOutside meets nothing: it moves by (10, 0, 0) first, then its z velocity gains 1.5
  // and the whole velocity is scaled by 0.95, giving (9.5, 0, 1.425), and flying stays 1.
  EXPECT_EQ(debris.position, (Vec3{2010, 2000, 0}));
  EXPECT_EQ(debris.velocity, (Vec3{9.5f, 0, 1.5f * 0.95f}));
  EXPECT_EQ(debris.flying, 1);
}

TEST(EffectPools, DebrisSticksToTheLevelAndNeverMovesAgain) {
  WorldTestLevel t;
  allocate_pool_slot(t.world.debris, Debris{Vec3{200, 200, 250}, Vec3{0, 0, 10}, 0, 1});
  advance_effect_pools(t.resources(), t.level, t.world);
  const Debris& debris = t.world.debris.slots[0].record;
  // Starting at z 250 with z velocity 10 would carry the debris to 260, past the floor at z 256,
  // so it is set on the floor and flying drops to 0.
  EXPECT_EQ(debris.flying, 0);
  EXPECT_EQ(debris.position, (Vec3{200, 200, 256}));
  // debris is a reference into the slot, so the later checks see the record after the extra ticks:
  // its position stays put while its age counts on to 21.
  for (int i = 0; i < 20; ++i) advance_effect_pools(t.resources(), t.level, t.world);
  EXPECT_EQ(debris.position, (Vec3{200, 200, 256}));
  EXPECT_EQ(debris.age, 21u);
}

TEST(EffectPools, StuckEffectsRideOnTheirBox) {
  WorldTestLevel t;
  ASSERT_EQ(t.world.moving_object_boxes.size(), 1u);
  // Slot 0 rides box 0 with offset (1, 2, 3); slot 1 has kNoIndex and must stay at kInAir.
  allocate_pool_slot(t.world.stuck_effects, StuckEffect{kInAir, 0, Vec3{1, 2, 3}});
  allocate_pool_slot(t.world.stuck_effects, StuckEffect{kInAir, kNoIndex, Vec3{1, 2, 3}});
  MovingObjectBox& box = t.world.moving_object_boxes[0];
  // Lowering z by 100 moves the box up; after one tick the riding effect sits at the new centre
  // plus its offset, and a new centre z of 92 means the centre started at 192.
  box.min[2] -= 100;
  box.max[2] -= 100;
  advance_effect_pools(t.resources(), t.level, t.world);
  const Vec3 centre = box_centre(make_box(box.min, box.max));
  EXPECT_EQ(t.world.stuck_effects.slots[0].record.position, (Vec3{centre[0] + 1, centre[1] + 2, centre[2] + 3}));
  EXPECT_FLOAT_EQ(centre[2], 92.0f);
  EXPECT_EQ(t.world.stuck_effects.slots[1].record.position, kInAir);
}

TEST(EffectPools, BubblesEndAboveTheLiquidAndDropletsInIt) {
  WorldTestLevel t;
  allocate_pool_slot(t.world.bubbles, PointParticle{Vec3{64, 64, 2}});  // leaves the water at z -1
  allocate_pool_slot(t.world.bubbles, PointParticle{Vec3{64, 64, 3}});  // reaches its surface
  allocate_pool_slot(t.world.droplets, Particle{Vec3{64, 64, -10}, Vec3{0, 0, 8}});  // enters at z -1 + 9 ... 8
  allocate_pool_slot(t.world.droplets, Particle{Vec3{164, 64, -10}, Vec3{0, 0, 8}});
  // One tick lifts a bubble by 3: the one from z 2 passes the liquid surface at z 0 and is freed,
  // the one from z 3 stops exactly on it and stays live.
  advance_effect_pools(t.resources(), t.level, t.world);
  EXPECT_FALSE(pool_slot_live(t.world.bubbles, 0));
  EXPECT_TRUE(pool_slot_live(t.world.bubbles, 1));
  EXPECT_EQ(t.world.bubbles.slots[1].record.position[2], 0.0f);
  EXPECT_TRUE(pool_slot_live(t.world.droplets, 0));
  // The droplet at x 64 ends the first tick at z -1, still above the surface, and is freed in the
  // second tick as it enters the liquid; the same fall at x 164 stays live, so the ending comes
  // from the liquid and not from the fall.
  EXPECT_EQ(t.world.droplets.slots[0].record.position[2], -1.0f);
  advance_effect_pools(t.resources(), t.level, t.world);
  EXPECT_FALSE(pool_slot_live(t.world.droplets, 0));
  EXPECT_TRUE(pool_slot_live(t.world.droplets, 1));
}

TEST(EffectPools, BloodDropsLeaveMarksWhereTheyLand) {
  WorldTestLevel t;
  // On the floor: the mark lies flat with a drawn yaw, at its absolute place.
  allocate_pool_slot(t.world.blood_drops, Particle{Vec3{200, 200, 250}, Vec3{0, 0, 10}});
  // A full copy taken before the tick, so its first draw is the one the landing drop uses for the
  // mark's yaw.
  WorldState expected_random = t.world;
  advance_effect_pools(t.resources(), t.level, t.world);
  EXPECT_FALSE(pool_slot_live(t.world.blood_drops, 0));
  // The drop lands within this tick: its slot is freed, the mark counter reaches 1, z 256 is the
  // floor and box_index kNoIndex means the position is absolute.
  ASSERT_EQ(t.world.blood_marks.counter, 1u);
  const WallMark& floor = t.world.blood_marks.records[0];
  EXPECT_FLOAT_EQ(floor.position[0], 200.0f);
  EXPECT_FLOAT_EQ(floor.position[1], 200.0f);
  EXPECT_FLOAT_EQ(floor.position[2], 256.0f);
  EXPECT_EQ(floor.box_index, kNoIndex);
  EXPECT_EQ(floor.yaw, static_cast<float>(next_random(expected_random)) * 0.0001917476f);
  EXPECT_EQ(floor.pitch, 3.1415927f);  // the floor faces up, the drop falls down

  // Against the door: the mark keeps to the door's box, relative to its centre.
  allocate_pool_slot(t.world.blood_drops, Particle{Vec3{292, 250, 200}, Vec3{10, 0, 0}});
  // The drop starts 8 units short of the door face at x 300 and moves 10 along x, so it strikes
  // the door this tick; the mark keeps box index 0 and a position relative to that box's centre,
  // so adding the centre gives back the world point.
  advance_effect_pools(t.resources(), t.level, t.world);
  ASSERT_EQ(t.world.blood_marks.counter, 2u);
  const WallMark& door = t.world.blood_marks.records[1];
  EXPECT_EQ(door.box_index, 0u);
  const MovingObjectBox& box = t.world.moving_object_boxes[0];
  const Vec3 centre = box_centre(make_box(box.min, box.max));
  EXPECT_FLOAT_EQ(door.position[0] + centre[0], 300.0f);
  EXPECT_FLOAT_EQ(door.position[1] + centre[1], 250.0f);
  EXPECT_GT(door.position[2] + centre[2], 200.0f);  // it fell a little on its way
}

}  // namespace
}  // namespace vb
