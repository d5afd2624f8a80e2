/*
 * Checks advance_birds_and_rats on the bird and rat pools of an ArmedWorld. Birds stay still until
 * scare_mask holds the bit of their group modulo 32. They then fly along their yaw and pitch at a
 * speed that rises by one a tick up to 12, and are freed after a flight whose length depends on
 * the low five bits of age_offset. Rats turn at most 12 degrees a tick, walk two units a tick,
 * give up at walls and wait on random draws for a new target inside their group's box. Scared rats
 * run, mirror off walls and vanish after a drawn lifetime, which the tests predict by replaying
 * the generator with lcg31_draw.
 */
#include "world/effects/birds_and_rats.h"

#include <cmath>

#include <gtest/gtest.h>

#include "common/lcg31.h"
#include "support/world/armed_world.h"
#include "world/effects/sound_events.h"

namespace vb {
namespace {

using test::ArmedWorld;

// A room x 0..1024, y 0..1024, z 0..256 with a bird box (trigger 0) and a rat box (trigger 1)
// beside the player's start, neither of which the level start fills.
test::LevelBuilder burrows() {
  test::LevelBuilder level = test::open_room();
  level.trigger_box({2000, 2000, 0}, {2100, 2100, 50}, 4);
  // The rat box spans 200 by 100 from (2000, 2000), the area where a waiting rat's new target is
  // drawn.
  level.trigger_box({2000, 2000, 0}, {2200, 2100, 50}, 6);
  return level;
}

// step() runs only advance_birds_and_rats; just the shot test uses the full world tick.
struct Critters {
  Critters() : a(burrows()) {}
  void step() { advance_birds_and_rats(a.world, a.level); }
  // Every bird starts at (500, 500, 100). Its group selects its scare bit and its age_offset
  // changes how long it flies.
  std::uint32_t bird(std::uint8_t group, std::uint8_t age_offset, float yaw = 0, std::uint8_t pitch = 0) {
    return *allocate_pool_slot(a.world.birds, Bird{{500, 500, 100}, yaw, group, pitch, age_offset, 0});
  }
  // Group 1 matches the rat box, so by default a waiting rat can find a target.
  std::uint32_t rat(const Vec3& at, float yaw, std::array<float, 2> target, std::uint8_t group = 1) {
    return *allocate_pool_slot(a.world.rats, Rat{at, yaw, target, 0, group, 0});
  }
  ArmedWorld a;
};

TEST(Birds, AScaredBirdFliesFasterUntilItsFlightEnds) {
  Critters c;
  const std::uint32_t late = c.bird(0, 0);
  const std::uint32_t early = c.bird(0, 0xff);  // only the low 5 bits: 31
  const std::uint32_t calm = c.bird(1, 0);
  c.step();
  EXPECT_EQ(c.a.world.birds.slots[late].record.position, (Vec3{500, 500, 100})) << "not scared yet";

  c.a.world.scare_mask = 1;
  std::vector<float> y;
  std::uint32_t early_ticks = 0;
  std::uint32_t late_ticks = 0;
  for (std::uint32_t t = 1; t <= 100; ++t) {
    c.step();
    if (pool_slot_live(c.a.world.birds, early)) early_ticks = t;
    if (pool_slot_live(c.a.world.birds, late)) {
      late_ticks = t;
      y.push_back(c.a.world.birds.slots[late].record.position[1]);
    }
  }
  // Each counter holds the last tick the bird was live, hence the added one. Age 0 flies 75 ticks
  // and age 31 flies 44, which is 75 - 31.
  EXPECT_EQ(early_ticks + 1, 44u) << "freed on its 44th tick of flight";
  EXPECT_EQ(late_ticks + 1, 75u);
  // Facing +y at pitch 0: 0, 1, 2, ... 12, 12 units a tick.
  ASSERT_GE(y.size(), 15u);
  for (std::size_t t = 0; t < 15; ++t) {
    const float step = y[t] - (t == 0 ? 500 : y[t - 1]);
    EXPECT_FLOAT_EQ(step, static_cast<float>(std::min<std::size_t>(t, 12))) << t;
  }
  // Group 1 needs bit 1, which a scare_mask of 1 lacks.
  EXPECT_EQ(c.a.world.birds.slots[calm].record.position, (Vec3{500, 500, 100}));
}

TEST(Birds, TheyClimbByTheirPitchAndGroupsShareBitsModulo32) {
  Critters c;
  const std::uint32_t climber = c.bird(32, 0, 1.5707964f, 100);  // group 32 is scared by bit 0
  c.a.world.scare_mask = 1;
  for (int i = 0; i < 3; ++i) c.step();  // speeds 0, 1, 2
  const Bird& bird = c.a.world.birds.slots[climber].record;
  // Pitch steps of -0.006159986 radians; 100 of them give about -0.616, so the sine is negative
  // and z falls, which counts as up here.
  const float pitch = 100 * -0.006159986f;
  // Yaw pi/2 sends the bird along -x, and the three steps add up to 0 + 1 + 2 = 3 units.
  EXPECT_NEAR(bird.position[0], 500 - 3 * std::cos(pitch), 1e-3);
  EXPECT_NEAR(bird.position[1], 500, 1e-3);
  EXPECT_NEAR(bird.position[2], 100 + 3 * std::sin(pitch), 1e-3);
  EXPECT_LT(bird.position[2], 100) << "up";
}

TEST(Birds, AShotNearTheirBoxSendsThemOffThroughTheTick) {
  test::LevelBuilder level = test::open_room();
  level.trigger_box({600, 600, 0}, {700, 700, 100}, 4);  // filled by the level start
  ArmedWorld a(level);
  ASSERT_TRUE(pool_slot_live(a.world.birds, 0));
  std::uint32_t birds = 0;
  for_each_live_slot(a.world.birds, [&](std::uint32_t, Bird& b) {
    // Half the birds get age 31, so the two flight lengths show up as two separate drops in the
    // count.
    b.age_offset = birds % 2 == 0 ? 31 : 0;
    ++birds;
  });
  // A tick with nothing nearby leaves the mask clear, so the birds stay put until the sound below.
  a.tick();
  EXPECT_EQ(a.world.scare_mask, 0u);
  // A sound 100 units from the box sets its scare bit, and the following ticks carry the flight.
  trigger_proximity_sounds(*a.resources.sound_descriptions, a.level.map_objects->trigger_boxes, a.world.scare_mask,
                           a.world.sound_events, Vec3{600, 500, 50});
  std::vector<std::pair<std::uint32_t, std::uint32_t>> changes;  // tick of flight, birds left
  std::uint32_t last = birds;
  for (std::uint32_t t = 1; t <= 80; ++t) {
    std::uint32_t live = 0;
    a.tick();
    for_each_live_slot(a.world.birds, [&](std::uint32_t, const Bird&) { ++live; });
    if (live != last) changes.emplace_back(t, live);
    last = live;
  }
  // The same 44 and 75 as the direct test, counted from the first tick after the sound.
  EXPECT_EQ(changes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{44, birds / 2}, {75, 0}}));
}

TEST(Rats, ACalmRatTurnsOnTheSpotThenWalksToItsTarget) {
  Critters c;
  const std::uint32_t r = c.rat({500, 500, 256}, 0, {600, 500});
  const Rat& rat = c.a.world.rats.slots[r].record;
  std::vector<float> x;
  for (int i = 0; i < 8; ++i) {
    c.step();
    x.push_back(rat.position[0]);
  }
  // Seven turns of 12 degrees towards -pi/2, then the rest of the turn and a step shortened by
  // what was left of it.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(x[i], 500) << i;
  EXPECT_FLOAT_EQ(rat.yaw, -1.5707964f);
  const float rest = -1.5707964f + 7 * 0.20943952f;
  // Seven turns cover 84 degrees, and the remaining 6 degrees is half a turn step. The step is
  // therefore 2 × (1 - 0.5) = 1, and x reaches 501.
  EXPECT_NEAR(x[7], 500 + 2 * (1 - std::abs(-7 * 0.20943952f + 1.5707964f) / 0.20943952f), 1e-3) << rest;
  EXPECT_NEAR(rat.position[2], 256, 0.2f) << "stands on the floor";
  EXPECT_EQ(rat.vertical_speed, 0);
  int walked = 8;
  while (std::abs(rat.position[0] - 600) > 2 && walked < 100) {
    c.step();
    ++walked;
  }
  // From 501, moving two units a tick, x reaches 599, within 2 of 600, after 49 more steps.
  EXPECT_EQ(walked, 8 + 49) << "two units a tick";
}

TEST(Rats, ACalmRatAgainstAWallGivesUpAndWaitsForANewTargetInItsBox) {
  Critters c;
  const std::uint32_t r = c.rat({500, 1010, 256}, 0, {500, 1100});
  const Rat& rat = c.a.world.rats.slots[r].record;
  int ticks = 0;
  while (rat.target[1] == 1100 && ticks < 20) {
    c.step();
    ++ticks;
  }
  // Heading +y from 1010, the rat stops near 1022 against the wall at 1024 on the sixth tick, and
  // its target resets to where it stands.
  EXPECT_EQ(ticks, 6);
  EXPECT_NEAR(rat.position[1], 1022, 0.1f);
  EXPECT_EQ(rat.target, (std::array<float, 2>{rat.position[0], rat.position[1]}));

  // Waiting: a draw a tick until one is a multiple of 48, then two more for the new target.
  std::uint32_t replay = c.a.world.random_state;
  std::uint32_t wait = 1;
  while (lcg31_draw(replay) % 48 != 0) ++wait;
  // The first draw divisible by 48 is used on the last waiting tick; u and v then scale by 32767
  // into the box.
  const float u = static_cast<float>(lcg31_draw(replay));
  const float v = static_cast<float>(lcg31_draw(replay));
  const std::array<float, 2> waiting = rat.target;
  for (std::uint32_t t = 1; t < wait; ++t) c.step();
  EXPECT_EQ(rat.target, waiting);
  c.step();
  EXPECT_FLOAT_EQ(rat.target[0], 2000 + 200 * u / 32767);
  EXPECT_FLOAT_EQ(rat.target[1], 2000 + 100 * v / 32767);
  // Every draw is accounted for: the generator ends where the replay does.
  EXPECT_EQ(c.a.world.random_state, replay);
}

TEST(Rats, AFleeingRatRunsTurnsAwayFromWallsAndVanishes) {
  Critters c;
  c.a.world.scare_mask = 2;
  const std::uint32_t r = c.rat({500, 990, 256}, 0, {0, 0});
  const Rat& rat = c.a.world.rats.slots[r].record;
  // A fixed seed, from which the lifetime is replayed: it counts draws from 1 until one is a
  // multiple of 68, capped at 150.
  c.a.world.random_state = 777;
  std::uint32_t replay = c.a.world.random_state;
  std::uint32_t lifetime = 1;
  while (lcg31_draw(replay) % 68 != 0 && lifetime < 150) ++lifetime;
  ASSERT_GT(lifetime, 4u) << "a seed that lets it reach the wall";
  c.step();
  // A fleeing rat covers 8 units a tick along yaw 0, which is +y.
  EXPECT_FLOAT_EQ(rat.position[1], 998);
  for (int i = 0; i < 3; ++i) c.step();  // the wall at 1024 is met on the fourth tick
  EXPECT_LT(rat.position[1], 1024);
  EXPECT_NEAR(std::abs(rat.yaw), 3.1415927f, 1e-4) << "mirrored: now running along -y";
  std::uint32_t lived = 4;
  while (pool_slot_live(c.a.world.rats, r) && lived < 200) {
    c.step();
    ++lived;
  }
  EXPECT_EQ(lived, lifetime);
  // panic_ticks has counted at least every tick the rat lived.
  EXPECT_GE(c.a.world.rats.slots[r].record.panic_ticks, std::min<std::uint32_t>(lifetime, 150));
}

TEST(Rats, CeilingsLeaveTheHeadingAndUnknownGroupsFindNoTarget) {
  Critters c;
  c.a.world.scare_mask = 2;
  // Starting at z 6 with a vertical speed of -20, the rat runs into the ceiling at z 0, and the
  // ceiling must leave its yaw as it was.
  const std::uint32_t leaping = c.rat({500, 500, 6}, 0.5f, {0, 0});
  c.a.world.rats.slots[leaping].record.vertical_speed = -20;
  const std::uint32_t lost = c.rat({300, 300, 256}, 0, {300, 300}, 40);  // no box 40
  for (int i = 0; i < 200; ++i) c.step();
  const Rat& rat = c.a.world.rats.slots[leaping].record;
  EXPECT_FLOAT_EQ(rat.yaw, 0.5f);
  // With no box for group 40, the target is still where it was after 200 ticks.
  EXPECT_EQ(c.a.world.rats.slots[lost].record.target, (std::array<float, 2>{300, 300}));
}

}  // namespace
}  // namespace vb
