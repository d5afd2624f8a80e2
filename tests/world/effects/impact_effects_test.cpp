/*
 * Drives impacts through the Gallery fixture, by its strike helper or by pushing ImpactRecords and
 * calling resolve_impacts, and checks the pool records, disabled polygons, sound events and marks
 * each impact leaves. kind_tool selects the effect family by writing one number into all three
 * obsluga_kolizji entries of a quiet tool. Where an impact draws random numbers, the test replays
 * them with lcg31_draw on a copy of random_state and compares the end state.
 * shatter_breakables_in_box is also called directly with boxes placed around the gallery's two
 * panes.
 */
#include "world/effects/impact_effects.h"

#include <cmath>

#include <gtest/gtest.h>

#include "common/lcg31.h"
#include "gallery.h"
#include "level/ray_queries.h"
#include "world/weapons/blast_shattering.h"

namespace vb {
namespace {

using test::Gallery;

// The same kind goes into all three entries so the result does not depend on which entry an impact
// selects.
ToolDescription kind_tool(std::int32_t kind) {
  ToolDescription tool = Gallery::quiet_tool();
  tool.obsluga_kolizji = {kind, kind, kind};
  return tool;
}

TEST(ImpactEffects, StuckEffectsRideTheStruckDoorAndStandOffTheSurface) {
  Gallery g;
  const std::uint32_t tool = g.add(kind_tool(2));
  const MovingObjectBox& door = g.a.world.moving_object_boxes.at(0);
  ASSERT_EQ(door.map_object, Gallery::kDoorObject);
  // Centre from the door box's current bounds, used below as the origin of a stuck effect's
  // offset.
  const Vec3 door_centre{(door.min[0] + door.max[0]) / 2, (door.min[1] + door.max[1]) / 2,
                         (door.min[2] + door.max[2]) / 2};
  struct Case {
    const char* name;
    Vec3 point;
    std::uint32_t object, polygon;
    Vec3 placed;
    std::uint32_t box;
  };
  // Door top and floor keep the struck point; the wall at x 0 moves the effect 3 units off it
  // along x, the ceiling at z 0 moves it 12 units to z 12, and an impact with no polygon keeps its
  // point. Only the door case records box 0.
  const Case cases[] = {
      {"door top", {308, 700, 128}, Gallery::kDoorObject, Gallery::kDoorTop, {308, 700, 128}, 0},
      {"floor", {500, 500, 256}, Gallery::kRoom, Gallery::kFloor, {500, 500, 256}, kNoIndex},
      {"wall at x 0", {0, 500, 100}, Gallery::kRoom, Gallery::kWallX0, {3, 500, 100}, kNoIndex},
      {"ceiling", {500, 500, 0}, Gallery::kRoom, Gallery::kCeiling, {500, 500, 12}, kNoIndex},
      {"no polygon", {500, 500, 50}, kNoIndex, kNoIndex, {500, 500, 50}, kNoIndex},
  };
  for (const Case& c : cases) {
    // Resetting the pool puts each case's effect in slot 0.
    g.a.world.stuck_effects = {};
    g.strike(tool, c.point, c.object, c.polygon);
    ASSERT_TRUE(pool_slot_live(g.a.world.stuck_effects, 0)) << c.name;
    const StuckEffect& effect = g.a.world.stuck_effects.slots[0].record;
    EXPECT_EQ(effect.position, c.placed) << c.name;
    EXPECT_EQ(effect.box_index, c.box) << c.name;
    // Only the door case stores an offset, the placed point minus the door centre; every other
    // case expects a zero offset.
    const Vec3 offset = c.box == 0 ? Vec3{c.placed[0] - door_centre[0], c.placed[1] - door_centre[1],
                                          c.placed[2] - door_centre[2]}
                                   : Vec3{};
    EXPECT_EQ(effect.offset, offset) << c.name;
  }
  // Within a unit of the water: nothing.
  g.a.world.stuck_effects = {};
  g.strike(tool, Vec3{129, 64, 200});
  EXPECT_FALSE(pool_slot_live(g.a.world.stuck_effects, 0));
}

TEST(ImpactEffects, PuffsSmokeAndBlood) {
  Gallery g;
  const std::uint32_t puff = g.add(kind_tool(10));
  const std::uint32_t other_puff = g.add(kind_tool(14));
  const std::uint32_t smoke = g.add(kind_tool(1012));
  const std::uint32_t blood = g.add(kind_tool(2000));
  const std::uint32_t none = g.add(kind_tool(7));
  g.strike(puff, Vec3{1, 2, 3});
  g.strike(other_puff, Vec3{4, 5, 6});
  // Kinds 10 and 14 each give one impact puff at the struck point with age 0, the first field
  // being 0 for kind 10 and 1 for kind 14.
  EXPECT_EQ(g.a.world.impact_puffs.slots[0].record, (ImpactPuff{0, {1, 2, 3}, 0}));
  EXPECT_EQ(g.a.world.impact_puffs.slots[1].record, (ImpactPuff{1, {4, 5, 6}, 0}));

  // Smoke leaves a wall along its normal, an actor away from its centre, else rises.
  const std::uint32_t actor = g.a.add_actor(test::kEnemy, Vec3{500, 500, 256});
  g.strike(smoke, Vec3{0, 500, 100}, Gallery::kRoom, Gallery::kWallX0);
  g.strike(smoke, Vec3{500, 503, 220}, kNoIndex, kNoIndex, actor);
  g.strike(smoke, Vec3{500, 500, 100});
  // The wall at x 0 gives its normal (1, 0, 0); the actor case expects (0, 3, -4) divided by 5,
  // the direction from (500, 500, 224) to the struck point (500, 503, 220); with neither, smoke
  // goes along -z, which is up in this level.
  EXPECT_EQ(g.a.world.smoke_emitters.slots[0].record.direction, (Vec3{1, 0, 0}));
  EXPECT_EQ(g.a.world.smoke_emitters.slots[1].record.direction, (Vec3{0, 0.6f, -0.8f}));
  EXPECT_EQ(g.a.world.smoke_emitters.slots[2].record.direction, (Vec3{0, 0, -1}));

  // Blood: one or two drops, thrown along the impact at 5 to 12 percent of its speed; the
  // draws are made whether or not the pool has room.
  for (const bool full : {false, true}) {
    g.a.world.blood_drops = {};
    if (full) {
      // Taking all kCapacity slots leaves no room, yet the strike must still consume the same
      // draws.
      for (std::size_t i = 0; i < BloodDropPool::kCapacity; ++i) allocate_pool_slot(g.a.world.blood_drops, Particle{});
    }
    // The replay: one draw whose low bit adds a second drop, then three draws per drop, so a
    // strike consumes 4 or 7 draws.
    std::uint32_t expected = g.a.world.random_state;
    const std::uint32_t drops = 1 + (lcg31_draw(expected) & 1);
    for (std::uint32_t d = 0; d < 3 * drops; ++d) lcg31_draw(expected);
    // The impact moves at 100 along y; the checks below leave some slack around the 5 to 12
    // percent range.
    g.strike(blood, Vec3{7, 8, 9}, kNoIndex, kNoIndex, kNoIndex, kPlayerOwner, Vec3{0, 100, 0});
    EXPECT_EQ(g.a.world.random_state, expected);
    if (full) continue;
    for (std::uint32_t d = 0; d < drops; ++d) {
      const Particle& drop = g.a.world.blood_drops.slots[d].record;
      EXPECT_EQ(drop.position, (Vec3{7, 8, 9}));
      EXPECT_GE(drop.velocity[1], 4.0f);
      EXPECT_LE(std::hypot(drop.velocity[0], drop.velocity[1], drop.velocity[2]), 12.01f);
    }
  }
  // Still blood stays still.
  g.a.world.blood_drops = {};
  // Without a velocity argument the impact has zero speed, and so does the drop.
  g.strike(blood, Vec3{7, 8, 9});
  EXPECT_EQ(g.a.world.blood_drops.slots[0].record.velocity, (Vec3{0, 0, 0}));

  g.a.world.impact_puffs = {};
  // Kind 7 makes no impact puff.
  g.strike(none, Vec3{1, 2, 3});
  EXPECT_FALSE(pool_slot_live(g.a.world.impact_puffs, 0));
}

TEST(ImpactEffects, GlassBreaksOnceAndTracesThenPassThroughTheHole) {
  Gallery g;
  // The szklo_standard role gets sound 21 so the breaking sound can be picked out of the ring.
  g.a.sounds->roles[static_cast<std::size_t>(SoundRole::szklo_standard)] = 21;
  const std::uint32_t tool = g.add(Gallery::quiet_tool());
  const Vec3 eye{500, 200, 180};
  const Vec3 across{300, 0, 0};
  // Before the break, a ray from the eye along +x stops at the near pane.
  const LevelRayHit before = trace_ray_against_level(g.a.level, g.a.world.disabled_polygons, {}, eye, across);
  ASSERT_TRUE(before.hit);
  ASSERT_EQ(before.polygon, Gallery::kPane);

  const Vec3 h{600, 200, 180};
  // Two impacts on the same pane in one resolve call: the first breaks it, the second finds it
  // already disabled.
  g.a.world.hits.push_back(ImpactRecord{tool, h, {}, 1, Gallery::kPane, kNoIndex, kPlayerOwner});
  g.a.world.hits.push_back(ImpactRecord{tool, h, {}, 1, Gallery::kPane, kNoIndex, kPlayerOwner});
  resolve_impacts(g.a.resources, g.a.level, g.a.world);
  EXPECT_TRUE(polygon_disabled(g.a.world.disabled_polygons, Gallery::kPane));
  // The broken surface keeps the impact point and pane index; one sound 21 plays at the impact
  // point, and glass gets no wall mark.
  EXPECT_EQ(g.a.world.broken_surfaces.slots[0].record, (BrokenSurface{h, 1, Gallery::kPane, 0}));
  EXPECT_FALSE(pool_slot_live(g.a.world.broken_surfaces, 1)) << "the second impact breaks nothing more";
  EXPECT_EQ(g.a.world.sound_events.next, 1u);
  EXPECT_EQ(g.a.world.sound_events.events[0].sound, 21);
  EXPECT_EQ(g.a.world.sound_events.events[0].position, h);
  EXPECT_EQ(g.a.world.wall_marks.counter, 0u);

  // With the pane disabled, the same ray now passes through to the far pane.
  const LevelRayHit after = trace_ray_against_level(g.a.level, g.a.world.disabled_polygons, {}, eye, across);
  ASSERT_TRUE(after.hit);
  EXPECT_EQ(after.polygon, Gallery::kFarPane);
}

TEST(ImpactEffects, ABlastBreaksThePanesItReachesWithOneSoundAtTheirMean) {
  Gallery g;
  g.a.sounds->roles[static_cast<std::size_t>(SoundRole::szklo_standard)] = 21;
  ToolDescription rocket = Gallery::quiet_tool();
  rocket.pole_razenia_pocisku = 220;  // reaches x 540..760 around the floor point
  const std::uint32_t tool = g.add(rocket);
  // A floor impact at x 650 reaches both panes, at x 600 and x 700, but does not disable the floor
  // it hit; each pane gets one broken surface at its own point, with z 178.
  g.strike(tool, Vec3{650, 200, 256}, Gallery::kRoom, Gallery::kFloor);
  EXPECT_TRUE(polygon_disabled(g.a.world.disabled_polygons, Gallery::kPane));
  EXPECT_TRUE(polygon_disabled(g.a.world.disabled_polygons, Gallery::kFarPane));
  EXPECT_FALSE(polygon_disabled(g.a.world.disabled_polygons, Gallery::kFloor));
  EXPECT_EQ(g.a.world.broken_surfaces.slots[0].record, (BrokenSurface{{600, 200, 178}, 1, Gallery::kPane, 0}));
  EXPECT_EQ(g.a.world.broken_surfaces.slots[1].record, (BrokenSurface{{700, 200, 178}, 2, Gallery::kFarPane, 0}));
  ASSERT_EQ(g.a.world.sound_events.next, 1u);
  // One sound for the whole blast, at the mean of the two broken points: x (600 + 700) / 2 = 650.
  EXPECT_EQ(g.a.world.sound_events.events[0].position, (Vec3{650, 200, 178}));
}

TEST(BlastShattering, OnlyUnbrokenBreakablePolygonsTheBoxTouches) {
  Gallery g;
  struct Case {
    const char* name;
    Vec3 centre;
    float half;
    std::vector<std::uint32_t> broken;
  };
  // The panes lie at x 600 and 700: half size 60 around 650 spans 590 to 710 and breaks both,
  // while 50 spans exactly 600 to 700 and breaks neither, so touching without overlap does not
  // count; 549 with 50 stops at 599, and 551 reaches 601.
  const Case cases[] = {
      {"between the panes", {650, 200, 180}, 60, {Gallery::kPane, Gallery::kFarPane}},
      {"just touching both panes", {650, 200, 180}, 50, {}},
      {"just short of the near pane", {549, 200, 180}, 50, {}},
      {"touching the near pane", {551, 200, 180}, 50, {Gallery::kPane}},
      {"beside the pane's end", {600, 360, 180}, 50, {}},  // in the pane's object box corner, but not on it
      {"near plain walls only", {20, 20, 20}, 100, {}},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty mask and pool, so only this call's breaks are listed.
    g.a.world.disabled_polygons = make_disabled_polygon_mask(g.a.level.polygons->polygons.size());
    g.a.world.broken_surfaces = {};
    test::ArmedWorld& a = g.a;
    BreakageSum sum;
    shatter_breakables_in_box(a.resources, a.level, a.world, c.centre, c.half, sum);
    std::vector<std::uint32_t> broken;
    // Collects every polygon the call disabled, in index order, to compare with the expected list.
    for (std::uint32_t p = 0; p < a.level.polygons->polygons.size(); ++p) {
      if (polygon_disabled(a.world.disabled_polygons, p)) broken.push_back(p);
    }
    EXPECT_EQ(broken, c.broken) << c.name;
    EXPECT_EQ(sum.count, c.broken.size()) << c.name;
  }

  // Already broken: not counted again. A full pool: still broken and counted.
  BreakageSum sum;
  // With the broken surface pool full and the near pane already disabled, the far pane is still
  // broken and counted though no record fits, and the near pane adds nothing: count 1, sum the far
  // pane's point alone.
  for (std::size_t i = 0; i < BrokenSurfacePool::kCapacity; ++i) allocate_pool_slot(g.a.world.broken_surfaces, BrokenSurface{});
  g.a.world.disabled_polygons = make_disabled_polygon_mask(g.a.level.polygons->polygons.size());
  disable_polygon(g.a.world.disabled_polygons, Gallery::kPane);
  shatter_breakables_in_box(g.a.resources, g.a.level, g.a.world, Vec3{650, 200, 180}, 60, sum);
  EXPECT_EQ(sum.count, 1u);
  EXPECT_EQ(sum.sum, (Vec3{700, 200, 178}));
  EXPECT_TRUE(polygon_disabled(g.a.world.disabled_polygons, Gallery::kFarPane));
}

TEST(ImpactEffects, WallMarksOnSolidWallsOnlyAndRelativeToADoor) {
  Gallery g;
  ToolDescription marking = Gallery::quiet_tool();
  marking.slad_na_scianie = 0;
  const std::uint32_t tool = g.add(marking);
  g.strike(tool, Vec3{1024, 500, 100}, Gallery::kRoom, 3);     // the wall at x 1024, facing -x
  g.strike(tool, Vec3{600, 200, 150}, 1, Gallery::kPane);      // glass
  g.strike(tool, Vec3{900, 550, 150}, 3, Gallery::kMarkless);  // texture 1038
  g.strike(tool, Vec3{500, 500, 256}, Gallery::kRoom, Gallery::kFloor);
  g.strike(tool, Vec3{308, 700, 128}, Gallery::kDoorObject, Gallery::kDoorTop);
  g.strike(tool, Vec3{308, 700, 128});  // no polygon
  // Six strikes leave three marks, in strike order: the wall at x 1024, the floor and the door
  // top; glass, the markless polygon and the strike with no polygon leave none.
  ASSERT_EQ(g.a.world.wall_marks.counter, 3u);
  const WallMark& wall = g.a.world.wall_marks.records[0];
  EXPECT_EQ(wall.position, (Vec3{1024, 500, 100}));
  EXPECT_EQ(wall.box_index, kNoIndex);
  // The wall's yaw and pitch come from atan2 of its -x facing normal's components; the floor's
  // pitch is atan2(0, -1).
  EXPECT_FLOAT_EQ(wall.yaw, std::atan2(-1.0f, -0.0f));
  EXPECT_FLOAT_EQ(wall.pitch, std::atan2(1.0f, 0.0f));
  const WallMark& floor = g.a.world.wall_marks.records[1];
  EXPECT_FLOAT_EQ(floor.pitch, std::atan2(0.0f, -1.0f));
  const WallMark& door = g.a.world.wall_marks.records[2];
  const MovingObjectBox& box = g.a.world.moving_object_boxes[0];
  EXPECT_EQ(door.box_index, 0u);
  // The door mark keeps box 0 and stores its point minus the door box's centre.
  EXPECT_FLOAT_EQ(door.position[0], 308 - (box.min[0] + box.max[0]) * 0.5f);
  EXPECT_FLOAT_EQ(door.position[2], 128 - (box.min[2] + box.max[2]) * 0.5f);
}

TEST(ImpactEffects, EndFlashAndSparksOffThePolygon) {
  Gallery g;
  ToolDescription flashy = Gallery::quiet_tool();
  flashy.blysk_koncowy = {3, 48};
  flashy.stars = 1092;
  const std::uint32_t tool = g.add(flashy);
  // Replays the spark draws on a copy of random_state: 32 attempts of three scaled draws, counting
  // those whose vector length is above 0 and at most 1. The strike must make one spark per counted
  // attempt and end on the same random state, so every attempt draws its three values.
  std::uint32_t replay = g.a.world.random_state;
  std::uint32_t inside = 0;
  for (int attempt = 0; attempt < 32; ++attempt) {
    float q[3];
    for (float& c : q) c = static_cast<float>(lcg31_draw(replay)) * 0.000061037019f - 1.0f;
    const float size = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    if (size <= 1 && size != 0) ++inside;
  }
  g.strike(tool, Vec3{500, 500, 256}, Gallery::kRoom, Gallery::kFloor);
  // The explosion sits at the struck point with the two blysk_koncowy numbers in reverse order and
  // age 0.
  EXPECT_EQ(g.a.world.explosions.slots[0].record, (Explosion{{500, 500, 256}, 48, 3, 0}));
  std::uint32_t sparks = 0;
  for_each_live_slot(g.a.world.sparks, [&](std::uint32_t, const Particle& spark) {
    ++sparks;
    EXPECT_EQ(spark.position, (Vec3{500, 500, 256}));
    EXPECT_LE(spark.velocity[2], 0.0f) << "off the floor, upwards";
  });
  EXPECT_EQ(sparks, inside);
  // More than 8 sparks keeps the count comparison from passing on a near-empty result.
  EXPECT_GT(sparks, 8u);
  EXPECT_EQ(g.a.world.random_state, replay);

  // Without a polygon: the flash, but no sparks.
  g.a.world.sparks = {};
  // No polygon gives no sparks; the explosion goes to slot 1 because the first is still live.
  g.strike(tool, Vec3{500, 500, 100});
  EXPECT_FALSE(pool_slot_live(g.a.world.sparks, 0));
  EXPECT_TRUE(pool_slot_live(g.a.world.explosions, 1));
}

}  // namespace
}  // namespace vb
