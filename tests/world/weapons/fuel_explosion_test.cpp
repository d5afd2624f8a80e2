/*
 * Checks explode_fuel, called once on an actor update whose operation_ticks the test sets by hand.
 * ExplosionLevel places the exploding actor and a victim along x. run begins the exploder's
 * update, sets the tick and applies one PetrolExplosionPart. The tests read the impact puffs for
 * the clouds, the victim's and exploder's health for the blast, and the random state and debris
 * pool for the burst of pieces.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world/actors/actor_stage_hooks.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

// An exploding actor at (256, 256, 256) and a victim whose box (28 x 28 x 56, centre 28 above
// its feet) lies `distance` units beyond the near side of that box along x.
struct ExplosionLevel {
  // Owns the level; the actor indices below refer to its world.
  std::unique_ptr<test::ActorTestLevel> level;
  std::uint32_t exploder = 0;
  std::uint32_t victim = 0;

  explicit ExplosionLevel(float distance = 200) {
    EntitiesDescription entities;
    entities.actors.push_back(test::combatant_description(0));
    level = std::make_unique<test::ActorTestLevel>(test::pillar_arena(1024), entities, GlobalNavigationGraph{},
                                                   Vec3{900, 900, 256});
    exploder = level->add_actor(0, {256, 256, 256});
    // The victim's centre lies its half width of 14 beyond distance, so its near side is at x 256
    // + distance.
    victim = level->add_actor(0, {256 + 14 + distance, 256, 256 + 28});
    // With no armour, every point of blast damage shows in health.
    level->world.actors[victim].armour = 0;
  }

  // Each call starts a fresh update of the exploder at the tick the test picks.
  ActorUpdate run(const PetrolExplosionPart& part, std::uint32_t ticks) {
    ActorUpdate update = level->begin(exploder);
    update.actor.operation_ticks = ticks;
    explode_fuel(update, part);
    return update;
  }
};

TEST(FuelExplosion, CloudsShowOnTheTickAfterTheirOwn) {
  PetrolExplosionPart part;
  // A cloud's first field is its tick, the second a height offset from 256, and the third switches
  // it on.
  part.wybuch_a = {5, -10, 1};
  part.wybuch_b = {5, 20, 0};  // disabled
  part.wybuch_c = {6, 0, 1};
  part.wybuch_d = {5, 30, 1};
  struct Case {
    std::uint32_t tick;
    std::vector<float> heights;
  };
  // Tick 5 shows no cloud. Tick 6 shows a and d, whose tick is 5, at 256 - 10 and 256 + 30. Tick 7
  // shows c at 256.
  const Case cases[] = {{5, {}}, {6, {246, 286}}, {7, {256}}};
  for (const Case& c : cases) {
    ExplosionLevel fixture;
    fixture.run(part, c.tick);
    std::vector<float> heights;
    for_each_live_slot(fixture.level->world.impact_puffs, [&](std::uint32_t, const ImpactPuff& puff) {
      EXPECT_EQ(puff.variant, 1);
      EXPECT_EQ(puff.position[0], 256.0f);
      heights.push_back(puff.position[2]);
    });
    EXPECT_EQ(heights, c.heights) << c.tick;
  }
}

TEST(FuelExplosion, TheBlastFallsOffLinearlyFromTheBoxesNearSide) {
  struct Case {
    std::string what;
    float distance;
    std::uint32_t radius;
    std::uint32_t damage;
    std::int32_t health_lost;
  };
  // With damage 40, 20 is lost at or inside the near side, 10 halfway to the radius of 100, and 0
  // at the radius.
  const Case cases[] = {
      {"inside the box", -14, 100, 40, 20},
      {"half the radius away", 50, 100, 40, 10},
      {"at the radius", 100, 100, 40, 0},
      {"no radius", 0, 0, 40, 0},
      {"no damage", 0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    ExplosionLevel fixture(c.distance);
    PetrolExplosionPart part;
    part.pole_razenia = {c.radius, c.damage};
    // The draw adds less than one point: the amounts here are whole, so they stay.
    fixture.run(part, 3);
    EXPECT_EQ(100 - fixture.level->world.actors[fixture.victim].health, c.health_lost) << c.what;
    EXPECT_EQ(fixture.level->world.actors[fixture.exploder].health, 100) << c.what;  // never itself
  }
}

TEST(FuelExplosion, TheDrawRoundsAHalfPointUpAboutHalfTheTime) {
  int rounded_up = 0;
  for (std::uint32_t seed = 0; seed < 64; ++seed) {
    ExplosionLevel fixture(-14);
    // Seeds spread over 64 runs; each expected result is read off a copy of the state.
    fixture.level->world.random_state = seed * 7919u;
    PetrolExplosionPart part;
    part.pole_razenia = {100, 1};
    const std::uint32_t before = fixture.level->world.random_state;
    WorldState scratch;
    scratch.random_state = before;
    // The first draw taken on the copy predicts the rounding. A half point becomes 1 when the draw
    // is 16384 or more.
    const bool up = next_random(scratch) >= 16384;
    fixture.run(part, 3);
    EXPECT_EQ(fixture.level->world.actors[fixture.victim].health, up ? 99 : 100) << seed;
    rounded_up += up ? 1 : 0;
  }
  // The bounds are loose enough for 64 draws yet tight enough to catch rounding that always goes
  // the same way.
  EXPECT_GT(rounded_up, 10);
  EXPECT_LT(rounded_up, 54);
}

// The draws a burst of `count` pieces takes, and how many attempts are accepted.
std::pair<std::uint32_t, int> burst_draws(std::uint32_t state, std::uint32_t count) {
  // Replays a burst's draws: 3 * count attempts of three draws each, the first two scaled and
  // shifted down by one, the third scaled to zero or below. An attempt whose squared length lies
  // between 0.25 and 1 is accepted and takes a fourth draw. Returns the state afterwards and the
  // number accepted.
  WorldState scratch;
  scratch.random_state = state;
  int accepted = 0;
  for (std::uint32_t i = 0; i < 3 * count; ++i) {
    const float rx = static_cast<float>(next_random(scratch)) * 6.1037019e-05f - 1.0f;
    const float ry = static_cast<float>(next_random(scratch)) * 6.1037019e-05f - 1.0f;
    const float rz = static_cast<float>(next_random(scratch)) * -3.0518509e-05f;
    const float q = (rx * rx + ry * ry) + rz * rz;
    if (q > 1.0f || q < 0.25f) continue;
    next_random(scratch);
    ++accepted;
  }
  return {scratch.random_state, accepted};
}

TEST(FuelExplosion, DebrisFliesUpwardsAndEveryAcceptedAttemptDrawsFour) {
  PetrolExplosionPart part;
  part.plomienie = {2, 10, -8, 0};
  for (const bool full : {false, true}) {
    ExplosionLevel fixture;
    WorldState& world = fixture.level->world;
    world.random_state = 12345;
    if (full) {
      // Filling the pool leaves no room for a piece, yet the draws must advance the state just as
      // when pieces are stored.
      for (std::size_t i = 0; i < DebrisPool::kCapacity; ++i) allocate_pool_slot(world.debris, Debris{});
    }
    const auto [state, accepted] = burst_draws(world.random_state, 10);
    // At tick 2 the burst has not come, and no draw is taken.
    fixture.run(part, 2);  // not yet
    EXPECT_EQ(world.random_state, 12345u);
    fixture.run(part, 3);
    EXPECT_EQ(world.random_state, state) << full;
    if (full) continue;
    int pieces = 0;
    for_each_live_slot(world.debris, [&](std::uint32_t, const Debris& piece) {
      ++pieces;
      // Every piece starts 8 below the exploder, at the part's height offset of -8.
      EXPECT_EQ(piece.position, (Vec3{256, 256, 248}));
      EXPECT_LE(piece.velocity[2], 0.0f);
      EXPECT_LE(piece.age, 37u);
      EXPECT_EQ(piece.flying, 1);
    });
    // One piece for each accepted attempt.
    EXPECT_EQ(pieces, accepted);
    EXPECT_GT(pieces, 0);
  }
}

}  // namespace
}  // namespace vb
