// The effect pools, creatures, decals and map light sprites in the frame.

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frame_fixture.h"

namespace vb {
namespace {

using test::FrameFixture;

// The sprite numbers a pool yields, in order.
std::vector<int> sprite_numbers(const FrameDescription& frame) {
  std::vector<int> numbers;
  // Only sprite numbers are kept, so the tests check which sprites appear and in what order.
  for (const SpriteInstance& sprite : frame.sprites) numbers.push_back(sprite.sprite);
  return numbers;
}

TEST(FrameEffects, BurstsShowTheirFrameUntilItPasses31) {
  FrameFixture fixture;
  // Ages 31 and 32 straddle the limit named in the test. Four bursts go in and three sprites are
  // expected, in pool order.
  for (const auto& [variant, age] : std::vector<std::pair<std::uint8_t, std::uint32_t>>{{0, 31}, {0, 32}, {1, 31}, {0, 0}}) {
    allocate_pool_slot(fixture.current.impact_puffs, ImpactPuff{variant, {1, 2, 3}, age});
  }
  EXPECT_THAT(sprite_numbers(fixture.build()), ::testing::ElementsAre(37, 188, 22));
}

TEST(FrameEffects, TrailPuffsByType) {
  FrameFixture fixture;
  // Five puffs are expected to yield three sprites. The second sprite's expected scale, exp(5/31)
  // ≈ 1.175, ties it to the age-5 puff.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> puffs{{2, 31}, {2, 32}, {1, 5}, {3, 0}, {4, 0}};
  for (const auto& [kind, age] : puffs) allocate_pool_slot(fixture.current.trail_puffs, TrailPuff{kind, {}, age});
  const FrameDescription frame = fixture.build();
  EXPECT_THAT(sprite_numbers(frame), ::testing::ElementsAre(230, 167, 231));
  EXPECT_FLOAT_EQ(frame.sprites[1].scale, std::exp(5.0f / 31));
  EXPECT_FLOAT_EQ(frame.sprites[2].scale, 2);
  EXPECT_FLOAT_EQ(frame.sprites[2].alpha, 1);
}

TEST(FrameEffects, QuadParticlesBrightenThenFade) {
  FrameFixture fixture;
  allocate_pool_slot(fixture.current.ripples, PointParticle{{1, 2, 3}, 3});  // u = 0.2
  allocate_pool_slot(fixture.current.ripples, PointParticle{{1, 2, 3}, 9});  // u = 0.6
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.particles.size(), 2u);
  // The u in the comments above is age/15: 3/15 = 0.2 and 9/15 = 0.6. Both expected half sizes are
  // 80·u (16 and 40), and the later brightness, 0.175, is half the earlier 0.35.
  EXPECT_FLOAT_EQ(frame.particles[0].brightness, 0.35f);
  EXPECT_FLOAT_EQ(frame.particles[0].half_size, 16);
  EXPECT_FLOAT_EQ(frame.particles[1].brightness, 0.175f);
  EXPECT_FLOAT_EQ(frame.particles[1].half_size, 40);
}

TEST(FrameEffects, ExplosionLightSwellsAndDiesWithinItsLife) {
  FrameFixture fixture;
  // Of the ages 0, 15, 30 and 45, only one is expected to give a light.
  for (const std::uint32_t age : {0u, 15u, 30u, 45u}) {
    allocate_pool_slot(fixture.current.explosions, Explosion{{5, 6, 7}, 1024, 9, age});
  }
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.dynamic_lights.size(), 1u);
  // The expected power is exp(-1)·1024·89.6 ≈ 33 753, checked within 0.05, and the light keeps the
  // explosion's colour 9.
  EXPECT_NEAR(frame.dynamic_lights[0].power, std::exp(-1.0f) * 1024 * 89.6f, 0.05f);
  EXPECT_EQ(frame.dynamic_lights[0].colour, 9u);
}

TEST(FrameEffects, PuffsGrowAndFade) {
  FrameFixture fixture;
  allocate_pool_slot(fixture.current.smoke_puffs, Particle{{1, 2, 3}, {}, 0});
  allocate_pool_slot(fixture.current.swirl_puffs, SwirlPuff{1, {}, {4, 5, 6}, {}, 0, 0});
  allocate_pool_slot(fixture.current.swirl_puffs, SwirlPuff{2, {}, {4, 5, 6}, {}, 0, 0});
  const FrameDescription frame = fixture.build();
  // Smoke puffs come before swirl puffs in the list. An age-0 smoke puff is a half-scale sprite at
  // alpha 0.3, while age-0 swirl puffs are full size and opaque, with sprite 5 for first field 1
  // and sprite 4 for 2.
  ASSERT_EQ(frame.sprites.size(), 3u);
  EXPECT_EQ(frame.sprites[0], (SpriteInstance{SpriteKind::Facing, 54, {1, 2, 3}, {}, 0.5f, 0.3f}));
  EXPECT_EQ(frame.sprites[1], (SpriteInstance{SpriteKind::Facing, 5, {4, 5, 6}, {}, 1, 1}));
  EXPECT_EQ(frame.sprites[2].sprite, 4);
}

TEST(FrameEffects, FlamesSinkAsTheyDie) {
  FrameFixture fixture;
  allocate_pool_slot(fixture.current.debris, Debris{{0, 0, 100}, {}, 148, 0});
  allocate_pool_slot(fixture.current.stuck_effects, StuckEffect{{0, 0, 100}, kNoIndex, {}, 0});
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.sprites.size(), 2u);
  // At age 148, s = 5·(1 − 148/150) ≈ 0.0667, so the flame is expected 24·s ≈ 1.6 below z = 100,
  // with sprite 71 + 74 % 24 = 73.
  const float s = 5 * (1 - 148.0f / 150);
  EXPECT_EQ(frame.sprites[0].sprite, 71 + 74 % 24);
  EXPECT_FLOAT_EQ(frame.sprites[0].scale, s);
  EXPECT_FLOAT_EQ(frame.sprites[0].position[2], 100 - 24 * s);
  // A stuck effect with no attached index still gives a scale-1 sprite and a light at its own
  // position.
  EXPECT_FLOAT_EQ(frame.sprites[1].scale, 1);
  ASSERT_EQ(frame.dynamic_lights.size(), 1u);
  EXPECT_EQ(frame.dynamic_lights[0].position, (Vec3{0, 0, 100}));
}

TEST(FrameEffects, BloodNeedsTheBloodSetting) {
  FrameFixture fixture;
  allocate_pool_slot(fixture.current.blood_drops, Particle{{}, {}, 6});
  push_ring_record(fixture.current.blood_marks, WallMark{{1, 2, 3}, 0, 0, kNoIndex});
  FrameDescription frame = fixture.build();
  EXPECT_THAT(sprite_numbers(frame), ::testing::ElementsAre(142));
  EXPECT_EQ(frame.decals.size(), 1u);
  // Rebuilding from the same states with the setting off removes both the drop's sprite and the
  // mark's decal, so the setting gates both pools.
  fixture.settings.g_blood_enabled = false;
  frame = fixture.build();
  EXPECT_TRUE(frame.sprites.empty());
  EXPECT_TRUE(frame.decals.empty());
}

TEST(FrameEffects, SurfaceMarksCarryTheirAgeFraction) {
  FrameFixture fixture;
  allocate_pool_slot(fixture.current.broken_surfaces, BrokenSurface{{1, 2, 3}, 4, 5, 59});
  fixture.f = 1;
  // Age 59 with f = 1 is expected to give an age fraction of 0.5. The position, map box and
  // polygon pass through unchanged.
  EXPECT_EQ(fixture.build().surface_marks, (std::vector<SurfaceMark>{{{1, 2, 3}, 4, 5, 0.5f}}));
}

TEST(FrameDecals, MarksRideOnTheirMovingObject) {
  FrameFixture fixture;
  fixture.current.moving_object_boxes = {MovingObjectBox{{0, 0, 0}, {10, 20, 30}, 0}};
  push_ring_record(fixture.current.wall_marks, WallMark{{1, 1, 1}, 0.5f, 0.25f, 0});
  push_ring_record(fixture.current.wall_marks, WallMark{{1, 1, 1}, 0, 0, 1});
  push_ring_record(fixture.current.wall_marks, WallMark{{1, 1, 1}, 0, 0, kNoIndex});
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.decals.size(), 3u);
  // The box spans 0–10, 0–20 and 0–30, so its centre is (5, 10, 15). Offset (1, 1, 1) from that
  // centre gives the expected (6, 11, 16).
  EXPECT_EQ(frame.decals[0], (Decal{{6, 11, 16}, 3, 0.5f, 0.25f, 0, kSmallMarkDecal, 0}));
  // Box index 1 names no box, so that mark keeps its raw position but still records index 1.
  EXPECT_EQ(frame.decals[1].position, (Vec3{1, 1, 1}));
  EXPECT_EQ(frame.decals[1].moving_box, 1u);
  EXPECT_EQ(frame.decals[2].moving_box, kNoIndex);
}

TEST(FrameDecals, OnlyTheRingsRecordsCount) {
  FrameFixture fixture;
  for (int i = 0; i < 70; ++i) push_ring_record(fixture.current.wall_marks, WallMark{});
  // Seventy pushes leave only 64 decals, which is how many records the ring keeps.
  EXPECT_EQ(fixture.build().decals.size(), 64u);
}

TEST(FrameDecals, FootprintsAndBloodSplats) {
  FrameFixture fixture;
  push_ring_record(fixture.current.footprints, Footprint{{1, 2, 3}, 0.5f, 0});
  push_ring_record(fixture.current.footprints, Footprint{{1, 2, 3}, 0.5f, 1});
  // The x values 0.1 and 0.05 fall on either side of 0.0625 in the mod-0.125 rule noted below, so
  // the two splats get opposite sides.
  push_ring_record(fixture.current.blood_marks, WallMark{{0.1f, 0, 0}, 0, 0, kNoIndex});
  push_ring_record(fixture.current.blood_marks, WallMark{{0.05f, 0, 0}, 0, 0, kNoIndex});
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.decals.size(), 4u);
  // A footprint with last field 0 is expected on side 1 at size 10, with yaw taken from its 0.5
  // and pitch π.
  EXPECT_EQ(frame.decals[0], (Decal{{1, 2, 3}, 10, 0.5f, 3.1415927f, kNoIndex, kLargeMarkDecal, 1}));
  EXPECT_EQ(frame.decals[1].side, 0);
  EXPECT_EQ(frame.decals[2].decal_type, kBloodDecal);
  EXPECT_FLOAT_EQ(frame.decals[2].size, 9);
  EXPECT_EQ(frame.decals[2].side, 0);  // 0.1 mod 0.125 is not below 0.0625
  EXPECT_EQ(frame.decals[3].side, 1);
}

TEST(FrameCreatures, BirdsFlapOnceFlyingAndRatsScurry) {
  FrameFixture fixture;
  fixture.entities->numer_animacji_ptak = static_cast<std::int32_t>(fixture.add_animation("BIRD.3DO"));
  fixture.entities->numer_animacji_szczur = static_cast<std::int32_t>(fixture.add_animation("RAT.3DO"));
  allocate_pool_slot(fixture.current.birds, Bird{{1, 2, 3}, 0.5f, 0, 0, 3, 0});
  allocate_pool_slot(fixture.current.birds, Bird{{1, 2, 3}, 0.5f, 0, 0, 3, 6});
  allocate_pool_slot(fixture.current.rats, Rat{{4, 5, 6}, 1, {}, 0, 0, 0});
  // The extrapolated state copies the current one, except that bird 1 reaches age 7. At f = 0.5
  // its age blends to the 6.5 used in the comment below.
  fixture.extrapolated = fixture.current;
  fixture.extrapolated->birds.slots[1].record.age = 7;
  fixture.f = 0.5f;
  const FrameDescription frame = fixture.build();
  ASSERT_EQ(frame.models.size(), 3u);
  EXPECT_EQ(frame.models[0].frames, (FrameBlend{0, 0, 0.5f}));
  // v = 6.5 - 1 + 3 = 8.5: frames 1 + 8 % 7 and 1 + 9 % 7.
  EXPECT_EQ(frame.models[1].frames, (FrameBlend{2, 3, 0.5f}));
  EXPECT_EQ(frame.models[1].yaw, 0.5f);
  EXPECT_EQ(frame.models[2].model_file, copy_upper_file_name("RAT.3DO"));
  EXPECT_EQ(frame.models[2].frames, (FrameBlend{0, 0, 0.5f}));

  // Number 5 is past the two animation entries and -1 is negative, and with these neither creature
  // yields a model.
  fixture.entities->numer_animacji_ptak = 5;
  fixture.entities->numer_animacji_szczur = -1;
  EXPECT_TRUE(fixture.build().models.empty());
}

TEST(FrameMapLights, GlowsAndFlamesOfTheMapsOwnLights) {
  FrameFixture fixture;
  test::LevelBuilder map;
  map.begin_object({0, 0, 0}, {100, 100, 100});
  map.add_light({10, 0, 0}, 0);
  map.add_light({0, 10, 0}, 2 | (5 << 3));
  map.add_light({0, 0, 10}, 3);
  map.add_light({0, 0, 0}, 1);
  fixture.use_map(map);
  FrameDescription frame = fixture.build();
  // Four lights give three sprites. The first sprite sits at the object centre (50, 50, 50) plus
  // its light's offset (10, 0, 0).
  ASSERT_EQ(frame.sprites.size(), 3u);
  EXPECT_EQ(frame.sprites[0], (SpriteInstance{SpriteKind::FacingFixedSize, 95, {60, 50, 50}, {}, 1, 1}));
  EXPECT_EQ(frame.sprites[1].kind, SpriteKind::Upright);
  // The upright sprite takes x and y from the centre plus offset (0, 10, 0), but its z is 26
  // rather than 50.
  EXPECT_EQ(frame.sprites[1].position, (Vec3{50, 60, 26}));
  EXPECT_EQ(frame.sprites[1].scale, 0.75f);
  EXPECT_GE(frame.sprites[1].sprite, 97);
  EXPECT_LT(frame.sprites[1].sprite, 113);
  EXPECT_GE(frame.sprites[2].sprite, 113);
  EXPECT_LT(frame.sprites[2].sprite, 137);

  // Sixteen frames a second of game time, in turn, from a start fixed by the position.
  std::vector<int> frames;
  for (int step = 0; step < 32; ++step) {
    // Each step advances game time by 15/8 ticks, split into whole ticks and a fraction f in
    // eighths. Step 3 gives tick 4096 + 5 and f = 5/8.
    fixture.current.tick = 4096 + static_cast<std::uint32_t>(step * 15 / 8);
    fixture.f = static_cast<float>(step * 15 % 8) / 8.0f;
    frames.push_back(fixture.build().sprites[1].sprite - 97);
  }
  // Consecutive steps must advance exactly one of the 16 frames, wrapping from 15 back to 0.
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], (frames[i - 1] + 1) % 16) << i;
}

}  // namespace
}  // namespace vb
