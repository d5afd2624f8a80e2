/*
 * Tests how an actor moves from one operation to the next: which fields the change resets, how the
 * entry sound is placed in the two sound slots, and how an index past the last operation removes
 * the actor and its entity box. ChangeLevel builds three copies of one combatant operation, gives
 * operation 1 an entry sound and operation 2 petrol_explosion, optionally adds a stopwatch to
 * operation 0, and places two actors. Some tests take a working copy from begin() and call
 * change_actor_operation on it directly. Others run level->update so the stopwatch picks the next
 * operation within a whole tick.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world/actors/actor_stage_hooks.h"

namespace vb {
namespace {

// Three operations; operation 1 sounds 200 on entry, operation 2 explodes.
struct ChangeLevel {
  std::unique_ptr<test::ActorTestLevel> level;
  // Index of the actor under test; `other` is kept only to check that removing this actor's box
  // leaves the other actor's box index pointing at its own box.
  std::uint32_t actor = 0;
  std::uint32_t other = 0;

  // A zero czas leaves operation 0 without a stopwatch, so the default `first` of {} keeps direct
  // calls free of any scheduled change.
  explicit ChangeLevel(std::uint32_t entry_sound = 200, const StopwatchPart& first = {}) {
    EntitiesDescription entities;
    ActorDescription description = test::combatant_description(0);
    // Operations 1 and 2 start as copies of operation 0, so they differ from it only in the parts
    // set below.
    description.operations.resize(3, description.operations.front());
    description.operations[1].sound = {1, {entry_sound, 0}};
    description.operations[2].petrol_explosion.present = 1;
    if (first.czas != 0) description.operations[0].stopwatch = {1, first};
    entities.actors.push_back(description);
    level = std::make_unique<test::ActorTestLevel>(test::pillar_arena(512), entities);
    actor = level->add_actor(0, {100, 100, 256});
    other = level->add_actor(0, {300, 300, 256});
  }
};

// The byte that entering operation 2 is expected to play, taken from the test sound table for the
// strong standard explosion role.
std::uint8_t explosion_sound() { return static_cast<std::uint8_t>(test::test_sound(SoundRole::silna_eksplozja_standard)); }

// begin() sets no next_operation here, so the call returns false and leaves the whole working copy
// as it was, including the tick count of 5.
TEST(ActorOperationChange, NoChosenOperationChangesNothing) {
  ChangeLevel fixture;
  ActorUpdate update = fixture.level->begin(fixture.actor);
  update.actor.operation_ticks = 5;
  const ActorState before = update.actor;
  EXPECT_FALSE(change_actor_operation(update));
  EXPECT_EQ(update.actor, before);
}

TEST(ActorOperationChange, EnteringRestartsTheTicksAndPlaysTheEntrySounds) {
  struct Case {
    std::uint32_t next;
    std::uint32_t entry_sound;
    std::array<SoundSlot, 2> slots;
  };
  const SoundSlot idle{};
  // Each case enters `next` from operation 0 with empty slots, so a played sound lands in slot 0
  // with stamp 1; an entry sound of 256 or kNoOperation leaves both slots idle.
  const Case cases[] = {
      {0, 200, {idle, idle}},                                      // the same operation again, silent
      {1, 200, {SoundSlot{1, 200, 255}, idle}},
      {1, 255, {SoundSlot{1, 255, 255}, idle}},
      {1, 256, {idle, idle}},                                      // beyond a slot's byte
      {1, kNoOperation, {idle, idle}},
      {2, 200, {SoundSlot{1, explosion_sound(), 255}, idle}},      // the last operation
  };
  for (const Case& c : cases) {
    ChangeLevel fixture(c.entry_sound);
    ActorUpdate update = fixture.level->begin(fixture.actor);
    // Nonzero values, so the checks below show that entering an operation resets the tick count to
    // 0 and clears the hit flag.
    update.actor.operation_ticks = 9;
    update.actor.hit_this_tick = 1;
    update.next_operation = c.next;
    // The call returns false for every entry in this table.
    EXPECT_FALSE(change_actor_operation(update));
    EXPECT_EQ(update.actor.operation, c.next);
    EXPECT_EQ(update.actor.operation_ticks, 0u);
    EXPECT_EQ(update.actor.hit_this_tick, 0);
    EXPECT_EQ(update.actor.sound_slots[0], c.slots[0]) << c.next << " " << c.entry_sound;
    EXPECT_EQ(update.actor.sound_slots[1], c.slots[1]) << c.next << " " << c.entry_sound;
  }
}

TEST(ActorOperationChange, EntrySoundsShareTheSlotsByTheirStamps) {
  ChangeLevel fixture;
  struct Case {
    std::array<SoundSlot, 2> before;
    std::array<SoundSlot, 2> after;
  };
  // The new stamp is the highest stamp plus one, in 16 bits: 4 + 1 = 5 in the first case, and
  // 65535 + 1 wraps to 0 in the second, where slot 1 (stamp 3) is the older slot and is
  // overwritten.
  const Case cases[] = {
      // Held by slot 1: restamped there, slot 0 keeps its sound.
      {{SoundSlot{4, 9, 100}, SoundSlot{2, 200, 10}}, {SoundSlot{4, 9, 100}, SoundSlot{5, 200, 255}}},
      // Held by neither: the older slot, the stamp wrapping past 65535.
      {{SoundSlot{65535, 9, 100}, SoundSlot{3, 8, 10}}, {SoundSlot{65535, 9, 100}, SoundSlot{0, 200, 255}}},
  };
  for (const Case& c : cases) {
    // Each case takes a new working copy and overwrites its slots, so earlier cases leave nothing
    // behind.
    ActorUpdate update = fixture.level->begin(fixture.actor);
    update.actor.sound_slots = c.before;
    update.next_operation = 1;
    change_actor_operation(update);
    EXPECT_EQ(update.actor.sound_slots[0], c.after[0]);
    EXPECT_EQ(update.actor.sound_slots[1], c.after[1]);
  }
}

TEST(ActorOperationChange, AnOperationBeyondTheLastRemovesTheActorAndEndsItsUpdate) {
  // The stopwatch part {1, 3} sends the actor to operation 3, one past the last of its three
  // operations.
  ChangeLevel fixture(200, {1, 3});
  test::ActorTestLevel& level = *fixture.level;
  level.world.actors[fixture.actor].operation_ticks = 4;
  const ActorState before = level.world.actors[fixture.actor];
  const std::size_t boxes = level.world.entity_boxes.size();
  level.update(fixture.actor);
  // Apart from active and box_index, the stored actor equals its state before the update,
  // operation_ticks 4 included, so the update ends before any tick is counted.
  ActorState expected = before;
  expected.active = 0;
  expected.box_index = kNoIndex;
  EXPECT_EQ(level.world.actors[fixture.actor], expected);
  EXPECT_EQ(level.world.entity_boxes.size(), boxes - 1);
  for (const EntityBox& box : level.world.entity_boxes) EXPECT_NE(box.owner, fixture.actor);
  // Taking a box out of the list must keep the other actor's box_index pointing at a box it owns.
  EXPECT_EQ(level.world.entity_boxes[level.world.actors[fixture.other].box_index].owner, fixture.other);
  // Left alone from then on.
  level.update(fixture.actor);
  EXPECT_EQ(level.world.actors[fixture.actor], expected);
}

TEST(ActorOperationChange, TheUpdateThatChangesTheOperationLeavesOneTickCounted) {
  // With the stopwatch {5, 1} and 10 ticks already counted, the update switches to operation 1;
  // the change resets the count to 0 and the rest of the update counts one tick, and the entry
  // sound 200 lands in slot 0.
  ChangeLevel fixture(200, {5, 1});
  test::ActorTestLevel& level = *fixture.level;
  level.world.actors[fixture.actor].operation_ticks = 10;
  level.update(fixture.actor);
  EXPECT_EQ(level.world.actors[fixture.actor].operation, 1u);
  EXPECT_EQ(level.world.actors[fixture.actor].operation_ticks, 1u);
  EXPECT_EQ(level.world.actors[fixture.actor].sound_slots[0].sound, 200);
}

}  // namespace
}  // namespace vb
