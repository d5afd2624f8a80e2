/*
 * Tests emit_supplies, which appends a new actor to the world's actor list when the emitter's
 * current operation has run for the emission's tick count. EmissionLevel builds three descriptions
 * and one emitter. Its run method sets the operation tick count on a fresh update and then calls
 * emit_supplies directly with that operation's emission part. The tests check the new actor's full
 * state, the cases that add nothing, how the vector's storage grows, and how a chain of
 * self-emitting actors ends at kActorCapacity under full world ticks.
 */
#include "world_state/actor_capacity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world/actors/actor_stage_hooks.h"

namespace vb {
namespace {

// Description 0 emits on tick 4 of its operation 0 (box centre offset 3, -5, -28 unless the
// case drops its animation); description 1 is what it emits, description 2 has no operations.
struct EmissionLevel {
  std::unique_ptr<test::ActorTestLevel> level;
  std::uint32_t emitter = 0;

  // The emission part's first field is the tick it fires on and its last is the emitted
  // description index. `animated` false zeroes the frame count, and the unanimated case shows the
  // new actor then lands on the emitter's feet instead of its box centre.
  EmissionLevel(std::uint32_t emitted, bool animated = true) {
    EntitiesDescription entities;
    ActorDescription source = test::combatant_description(0);
    source.operations[0].animation.add_x = 3;
    source.operations[0].animation.add_y = -5;
    if (!animated) source.operations[0].animation.liczba_obr = 0;
    source.operations[0].supply_emission = {1, {4, 0, 0, 0, 0, emitted}};
    entities.actors.push_back(source);
    // The emitted description starts with health 0 and sets armour 12 through header_value_4 and
    // ammunition 7 through ilosc_amunicji; the first test expects both on the new actor.
    ActorDescription born = test::combatant_description(0);
    born.health = 0;
    born.header_value_4 = 12;
    born.ilosc_amunicji = 7;
    born.operations.resize(2, born.operations.front());
    entities.actors.push_back(born);
    // Description 2 is default-constructed with no operations, so naming it as the emitted kind
    // adds nothing.
    entities.actors.emplace_back();
    level = std::make_unique<test::ActorTestLevel>(test::pillar_arena(512), entities);
    emitter = level->add_actor(0, {100, 200, 256}, 1.25f);
  }

  ActorUpdate run(std::uint32_t ticks) {
    ActorUpdate update = level->begin(emitter);
    // The tick count is set on the update itself, so the emission compares exactly `ticks` against
    // its tick.
    update.actor.operation_ticks = ticks;
    emit_supplies(update, update.operation().supply_emission.part);
    return update;
  }
};

TEST(ActorEmission, TheNewActorStartsFreshAtTheEmittersBox) {
  EmissionLevel fixture(1);
  fixture.run(4);
  ASSERT_EQ(fixture.level->world.actors.size(), 2u);
  // Every field not set below must match a default ActorState, so the new actor takes nothing from
  // the emitter but the shifted position and the yaw. The position is 100 + 3, 200 − 5, 256 − 28.
  ActorState expected;
  expected.active = 1;
  expected.description = 1;
  expected.position = {103, 195, 228};  // not turned by the yaw
  expected.yaw = 1.25f;
  expected.health = 0;  // a description with no health starts dead
  expected.armour = 12;
  expected.ammunition = 7;
  EXPECT_EQ(fixture.level->world.actors[1], expected);
}

TEST(ActorEmission, NothingIsEmittedOffTheTickOrWithoutADescription) {
  struct Case {
    std::string what;
    std::uint32_t emitted;
    std::uint32_t tick;
    std::size_t actors;
  };
  // kNoIndex, index 3 past the three descriptions, and description 2 without operations each leave
  // the list at the emitter alone.
  const Case cases[] = {
      {"on its tick", 1, 4, 2},
      {"another tick", 1, 5, 1},
      {"no description given", kNoIndex, 4, 1},
      {"beyond the descriptions", 3, 4, 1},
      {"a description without operations", 2, 4, 1},
  };
  for (const Case& c : cases) {
    EmissionLevel fixture(c.emitted);
    fixture.run(c.tick);
    EXPECT_EQ(fixture.level->world.actors.size(), c.actors) << c.what;
  }
  EmissionLevel unanimated(1, false);
  unanimated.run(4);
  EXPECT_EQ(unanimated.level->world.actors.back().position, (Vec3{100, 200, 256}));
}

TEST(ActorEmission, TheListDoublesItsStorageAsItGrows) {
  EmissionLevel fixture(1);
  std::vector<ActorState>& actors = fixture.level->world.actors;
  // Five runs grow the size from 2 to 6. Capacity is 2 at size 2 and 4 at sizes 3 and 4, then 8 at
  // sizes 5 and 6, so storage doubles only when full.
  actors.shrink_to_fit();
  ASSERT_EQ(actors.capacity(), 1u);
  std::vector<std::size_t> capacities;
  for (int i = 0; i < 5; ++i) {
    fixture.run(4);
    capacities.push_back(actors.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::size_t>{2, 4, 4, 8, 8}));
}

TEST(ActorEmission, AnOperationThatEmitsItselfStopsAtTheCap) {
  // Actors without a box emit their own kind on their first update: every new one emits again
  // in the same tick.
  EntitiesDescription entities;
  ActorDescription self = test::combatant_description(0);
  // Frame count 0 puts each new actor at its emitter's feet, and tick 0 with description 0 makes
  // it emit its own kind.
  self.operations[0].animation.liczba_obr = 0;
  self.operations[0].supply_emission = {1, {0, 0, 0, 0, 0, 0}};
  entities.actors.push_back(self);
  test::ActorTestLevel level(test::pillar_arena(512), entities);
  level.add_actor(0, {100, 200, 256});
  level.world.actors[0].operation_ticks = 0;
  level.tick();
  EXPECT_EQ(level.world.actors.size(), kActorCapacity);
  // The list stops exactly at kActorCapacity, and a second full tick adds nothing more.
  level.tick();
  EXPECT_EQ(level.world.actors.size(), kActorCapacity);
}

}  // namespace
}  // namespace vb
