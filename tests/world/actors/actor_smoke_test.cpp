/*
 * Checks emit_actor_smoke on a one-actor level whose only description is a combatant, with the
 * smoke emitters and smoke puff under test copied into its first operation. Each case builds a
 * fresh SmokeLevel and runs the stage on a working copy set to a chosen operation tick and yaw. It
 * then reads the world's swirl puff pool or smoke emitter pool, because the stage must leave the
 * actor record itself unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world/actors/actor_stage_hooks.h"

namespace vb {
namespace {

// Pi; the placement case turns the actor by kHalfTurn / 2, a quarter turn.
constexpr float kHalfTurn = 3.14159265f;

struct SmokeLevel {
  std::unique_ptr<test::ActorTestLevel> level;
  std::uint32_t actor = 0;

  explicit SmokeLevel(const ActorOperation& smoke) {
    EntitiesDescription entities;
    ActorDescription description = test::combatant_description(0);
    description.operations[0].smoke_emitters = smoke.smoke_emitters;
    description.operations[0].smoke_puff = smoke.smoke_puff;
    entities.actors.push_back(description);
    level = std::make_unique<test::ActorTestLevel>(test::pillar_arena(512), entities);
    // The actor stands at (100, 200, 256); every expected position below is this point plus an
    // offset.
    actor = level->add_actor(0, {100, 200, 256});
  }

  // The EXPECT_EQ after the stage asserts on every run that smoke emission changes only world
  // pools, never the actor state.
  void run(std::uint32_t ticks, float yaw = 0) {
    ActorUpdate update = level->begin(actor);
    update.actor.operation_ticks = ticks;
    update.actor.yaw = yaw;
    const ActorState before = update.actor;
    emit_actor_smoke(update);
    EXPECT_EQ(update.actor, before);
  }

  // Copies the live swirl puffs in the order for_each_live_slot visits them, so the expected lists
  // follow that order.
  std::vector<SwirlPuff> puffs() {
    std::vector<SwirlPuff> out;
    for_each_live_slot(level->world.swirl_puffs, [&](std::uint32_t, const SwirlPuff& p) { out.push_back(p); });
    return out;
  }
};

TEST(ActorSmoke, EmittersPuffOnTheMultiplesOfTheirPeriodsWithTheirCounts) {
  ActorOperation smoke;
  smoke.smoke_emitters = {SmokeEmitter{1, 2, -3, 4, 5, 6, 10, 7}, SmokeEmitter{0, 0, 0, 0, 0, 0, 0, 8},
                          SmokeEmitter{0, 0, 0, 0, 0, 0, 4, 9}};
  struct Case {
    std::uint32_t tick;
    std::vector<SwirlPuff> expected;
  };
  // at is the actor's (100, 200, 256) plus the first emitter's offset (1, 2, -3); still is the
  // actor's own position, reached by the third emitter's zero offset.
  const Vec3 at{101, 202, 253};
  const Vec3 still{100, 200, 256};
  // The fifth puff field is the tick divided by the period: at tick 20 the period-10 emitter gives
  // 2 and the period-4 one gives 5, tick 12 is a multiple of 4 only, and tick 7 of neither. The
  // period-0 emitter never puffs, even at tick 0.
  const Case cases[] = {
      {0, {{7, at, at, {4, 5, 6}, 0, 0}, {9, still, still, {}, 0, 0}}},
      {20, {{7, at, at, {4, 5, 6}, 2, 0}, {9, still, still, {}, 5, 0}}},
      {12, {{9, still, still, {}, 3, 0}}},
      {7, {}},
  };
  for (const Case& c : cases) {
    SmokeLevel fixture(smoke);
    fixture.run(c.tick, 1.0f);  // the emitters' offsets do not turn
    EXPECT_EQ(fixture.puffs(), c.expected) << c.tick;
  }
}

TEST(ActorSmoke, AFullPoolDropsThePuffsButNotTheEmitterList) {
  ActorOperation smoke;
  smoke.smoke_emitters = {SmokeEmitter{0, 0, 0, 0, 0, 0, 1, 1}, SmokeEmitter{0, 0, 0, 0, 0, 0, 1, 2}};
  smoke.smoke_puff = {1, {0, 0, 0, 3, 0, 1}};
  SmokeLevel fixture(smoke);
  // Fills all but one swirl puff slot, so only one of the two period-1 emitters can place its
  // puff.
  for (std::size_t i = 0; i + 1 < SwirlPuffPool::kCapacity; ++i) allocate_pool_slot(fixture.level->world.swirl_puffs, SwirlPuff{});
  // Tick 3 is also the smoke puff part's own tick, so a smoke emitter is placed as well, in its
  // own pool.
  fixture.run(3);
  // The one free slot holds the first emitter's puff (creator value 1); the second emitter's puff
  // is dropped.
  const auto& last = fixture.level->world.swirl_puffs.slots.back();
  EXPECT_EQ(last.record.creator_value, 1u);
  EXPECT_TRUE(pool_slot_live(fixture.level->world.smoke_emitters, 0));
}

TEST(ActorSmoke, ThePuffIsPlacedInTheActorsFrameOnItsTick) {
  struct Case {
    std::uint32_t tick;
    std::uint32_t delta;
    float yaw;
    bool placed;
    Vec3 position;
    Vec3 direction;
  };
  // With yaw 0 the offset (10, 20, -6) lands at (110, 220, 250) and points +y. A quarter turn maps
  // the offset's (10, 20) to (-20, 10), giving (80, 210, 250), and maps +y to -x.
  const Case cases[] = {
      {5, 1, 0, true, {110, 220, 250}, {0, 1, 0}},
      {5, 1, kHalfTurn / 2, true, {80, 210, 250}, {-1, 0, 0}},
      {6, 1, 0, false, {}, {}},
      {5, 0, 0, false, {}, {}},
  };
  for (const Case& c : cases) {
    ActorOperation smoke;
    // The fourth field, 5, is the tick that places the emitter, and the last field must be nonzero
    // for it to be placed; (10, 20, -6) is the offset in the actor's frame.
    smoke.smoke_puff = {1, {10, 20, -6, 5, 3, c.delta}};
    SmokeLevel fixture(smoke);
    fixture.run(c.tick, c.yaw);
    const auto& slot = fixture.level->world.smoke_emitters.slots[0];
    ASSERT_EQ(pool_slot_live(fixture.level->world.smoke_emitters, 0), c.placed) << c.tick << " " << c.delta;
    if (!c.placed) continue;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(slot.record.position[axis], c.position[axis], 1e-4) << axis;
      EXPECT_NEAR(slot.record.direction[axis], c.direction[axis], 1e-6) << axis;
    }
    EXPECT_EQ(slot.record.age, 0u);
  }
}

}  // namespace
}  // namespace vb
