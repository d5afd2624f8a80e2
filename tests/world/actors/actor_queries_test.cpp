/*
 * Tests the actor query helpers: eye points for an operation, for the player and for any kind of
 * target; the next patrol node from a record's two node lists; alerting actors near a point; and
 * the sound helpers for the two-slot stamp rule, the wound cry and rate-limited shouts. Most tests
 * build WorldState and descriptions by hand. The sound tests build an ActorTestLevel only to get
 * its sound table. A random draw is predicted by running next_random on a copy of the world, so
 * each test can check both the result and how many draws were used.
 */
#include "world/actors/actor_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/world/actor_test_level.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

using test::test_sound;

// Sets only active, description and position; every other field keeps its default.
ActorState actor_at(std::uint8_t active, std::uint32_t description, const Vec3& position) {
  ActorState actor;
  actor.active = active;
  actor.description = description;
  actor.position = position;
  return actor;
}

// One operation whose animation offsets are (2, -3, -30) with szer_z 25; eye points are checked
// against these numbers.
ActorDescription eyed_description() {
  ActorDescription description;
  ActorOperation operation;
  operation.animation.add_x = 2;
  operation.animation.add_y = -3;
  operation.animation.add_z = -30;
  operation.animation.szer_z = 25;
  description.operations.push_back(operation);
  return description;
}

TEST(ActorEyePoints, OperationBoxCentreRaisedBySixTenthsOfItsHeight) {
  const ActorDescription description = eyed_description();
  // Worked: x 100 + 2 = 102, y 200 - 3 = 197, z 300 - 30 - 0.6 * 25 = 255, so smaller z is higher.
  EXPECT_EQ(operation_eye_point({100, 200, 300}, 0, description), (Vec3{102, 197, 255}));
  // An operation the description does not have: the position itself.
  EXPECT_EQ(operation_eye_point({100, 200, 300}, 1, description), (Vec3{100, 200, 300}));
}

TEST(ActorEyePoints, PlayerEyesDropWithTheCrouch) {
  // Standing eyes lie 52 below the position (256 to 204); fully crouched, only 19.5 below (236.5).
  EXPECT_EQ(player_eye_point({1, 2, 256}, 0), (Vec3{1, 2, 204}));
  EXPECT_EQ(player_eye_point({1, 2, 256}, 1), (Vec3{1, 2, 236.5f}));
}

// The player target uses the seen point with the player's crouched eye drop (70 - 19.5 = 50.5). An
// active actor with a known description uses its own position; an active actor whose description
// is missing uses its bare position. Inactive, missing or kNoIndex targets fall back to the seen
// point.
TEST(ActorEyePoints, TargetEyePointByKindOfTarget) {
  EntitiesDescription entities;
  entities.actors.push_back(eyed_description());
  WorldState world;
  world.player.crouch = 1;
  world.actors.resize(3);
  world.actors[0] = actor_at(1, 0, {10, 20, 30});
  world.actors[1] = actor_at(0, 0, {10, 20, 30});
  world.actors[2] = actor_at(1, 5, {7, 8, 9});
  const Vec3 seen{50, 60, 70};
  EXPECT_EQ(target_eye_point(kPlayerOwner, entities, world, seen), (Vec3{50, 60, 50.5f}));
  // An active actor: its own eyes where it stands, not where it was seen.
  const Vec3 eyes = target_eye_point(0, entities, world, seen);
  EXPECT_EQ(eyes[0], 12);
  EXPECT_EQ(eyes[1], 17);
  // Worked: 30 - 30 - 15 = -15, compared as a float because of the 0.6 factor.
  EXPECT_FLOAT_EQ(eyes[2], -15);
  EXPECT_EQ(target_eye_point(1, entities, world, seen), seen);           // inactive
  EXPECT_EQ(target_eye_point(2, entities, world, seen), (Vec3{7, 8, 9}));  // no such description
  EXPECT_EQ(target_eye_point(3, entities, world, seen), seen);           // no such actor
  EXPECT_EQ(target_eye_point(kNoIndex, entities, world, seen), seen);
}

// Only the list chosen by `large` is searched. The result is the next non-empty entry after the
// first match, wrapping past the end; if nothing matches, the first non-empty entry is returned. A
// record with no entries gives kNoNode.
TEST(NextPatrolNode, FollowsTheListForTheActorsSize) {
  PatrolNavigationInfo record;
  record.nodes[0] = 5;
  record.nodes[1] = kNoNode;
  record.nodes[2] = 7;
  record.nodes[3] = 9;
  record.large_nodes[4] = 40;
  struct Case {
    std::uint16_t node;
    bool large;
    std::uint16_t expected;
  };
  const std::vector<Case> cases = {
      {5, false, 7},         // skips the empty entry
      {7, false, 9},
      {9, false, 5},         // the last valid entry wraps to the first
      {6, false, 5},         // not listed: the first valid entry
      {kNoNode, false, 7},   // matches the first empty entry, so the next one after it
      {40, true, 40},        // the only one: after it, round to itself
      {5, true, 40},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(next_patrol_node(record, c.node, c.large), c.expected) << c.node << " " << c.large;
  }
  EXPECT_EQ(next_patrol_node(PatrolNavigationInfo{}, 3, false), kNoNode);
}

TEST(AlertActorsNear, AlertsActiveActorsWhoseBoxCentreIsWithin512) {
  std::vector<ActorState> actors(4, actor_at(1, 0, {}));
  actors[3].active = 0;
  // A 20-unit cube centred on (x, 0, 0), so its centre lies exactly x units from the origin.
  const auto box_at = [](float x, std::uint32_t owner) { return EntityBox{{x - 10, -10, -10}, {x + 10, 10, 10}, owner}; };
  // Actor 2 has no box. The inactive actor 3 has a box 100 away. The player and owner 7 (no actor
  // in the list) have boxes at the origin, and these must not touch the four actors.
  const std::vector<EntityBox> boxes = {box_at(512, 0), box_at(512.1f, 1), box_at(-100, 3), box_at(0, kPlayerOwner),
                                        box_at(0, 7)};
  alert_actors_near(boxes, actors, {0, 0, 0});
  EXPECT_EQ(actors[0].alerted, 1);  // exactly 512 away
  EXPECT_EQ(actors[1].alerted, 0);
  EXPECT_EQ(actors[2].alerted, 0);  // no box
  EXPECT_EQ(actors[3].alerted, 0);  // inactive
}

TEST(ActorSounds, TheSlotRuleRestartsAHeldSoundOrTakesTheOlderSlot) {
  struct Case {
    std::array<SoundSlot, 2> slots;
    std::uint32_t sound;
    std::array<SoundSlot, 2> expected;
  };
  // A slot that already holds the sound is restarted, the first one if both hold it; otherwise the
  // slot with the smaller stamp is taken, slot 0 on a tie. The new stamp is the highest stamp plus
  // one: 9 + 1 = 10, 5 + 1 = 6, and 65535 + 1 wraps to 0. Sound 128 leaves both slots untouched.
  const std::vector<Case> cases = {
      {{SoundSlot{0, 0, 0}, SoundSlot{0, 0, 0}}, 4, {SoundSlot{1, 4, 255}, SoundSlot{0, 0, 0}}},  // equal: slot 0
      {{SoundSlot{5, 4, 10}, SoundSlot{9, 4, 10}}, 4, {SoundSlot{10, 4, 255}, SoundSlot{9, 4, 10}}},
      {{SoundSlot{5, 3, 10}, SoundSlot{2, 4, 10}}, 4, {SoundSlot{5, 3, 10}, SoundSlot{6, 4, 255}}},
      {{SoundSlot{65535, 3, 10}, SoundSlot{3, 2, 10}}, 9, {SoundSlot{65535, 3, 10}, SoundSlot{0, 9, 255}}},
      {{SoundSlot{1, 3, 10}, SoundSlot{2, 2, 10}}, 128, {SoundSlot{1, 3, 10}, SoundSlot{2, 2, 10}}},  // too high
  };
  for (const Case& c : cases) {
    // A copy per case, because play_actor_sound writes the slots in place.
    std::array<SoundSlot, 2> slots = c.slots;
    play_actor_sound(c.sound, slots);
    EXPECT_EQ(slots, c.expected) << c.sound;
  }
}

TEST(ActorSounds, WoundCryIsDrawnFromTheFourWoundSounds) {
  const test::ActorTestLevel level(test::LevelBuilder{}, EntitiesDescription{});
  const SoundDescriptions& sounds = *level.resources.sound_descriptions;
  // Each starting state predicts one draw; its low two bits pick one of the four consecutive wound
  // roles from przeciwnik_rana_1, which is played into empty slots with stamp 1.
  for (std::uint32_t state = 0; state < 8; ++state) {
    WorldState world;
    world.random_state = state;
    WorldState predicted = world;
    const std::uint32_t draw = next_random(predicted);
    std::array<SoundSlot, 2> slots{};
    play_wound_sound(sounds, world, slots);
    EXPECT_EQ(world.random_state, predicted.random_state);
    const auto role = static_cast<SoundRole>(static_cast<std::size_t>(SoundRole::przeciwnik_rana_1) + (draw & 3));
    EXPECT_EQ(slots[0], (SoundSlot{1, static_cast<std::uint8_t>(test_sound(role)), 255})) << state;
  }
  // A role the table does not set plays nothing, but the draw is made.
  SoundDescriptions silent;
  WorldState world;
  std::array<SoundSlot, 2> slots{};
  play_wound_sound(silent, world, slots);
  EXPECT_EQ(slots, (std::array<SoundSlot, 2>{}));
  EXPECT_NE(world.random_state, 0u);
}

TEST(ActorSounds, ShoutsAreRateLimitedAndNeverRepeated) {
  const test::ActorTestLevel level(test::LevelBuilder{}, EntitiesDescription{});
  const SoundDescriptions& sounds = *level.resources.sound_descriptions;
  const auto shout = [](std::uint32_t k) {
    return static_cast<std::uint32_t>(
        test_sound(static_cast<SoundRole>(static_cast<std::size_t>(SoundRole::przeciwnik_wolanie_1) + k)));
  };
  // The first shout is drawn once and recorded in shout_state together with the tick it was played
  // on.
  WorldState world;  // tick 4096, no shout yet: allowed at once
  std::array<SoundSlot, 2> slots{};
  WorldState predicted = world;
  const std::uint32_t first = shout(next_random(predicted) & 3);
  play_shout(sounds, world, slots);
  EXPECT_EQ(world.shout_state, (ShoutState{4096, first}));
  EXPECT_EQ(slots[0].sound, first);

  // 59 ticks later: too early, nothing drawn.
  world.tick += 59;
  // Before 60 ticks have passed, play_shout returns without touching the random state.
  const std::uint32_t state = world.random_state;
  play_shout(sounds, world, slots);
  EXPECT_EQ(world.random_state, state);
  EXPECT_EQ(world.shout_state.tick, 4096u);

  // 60 ticks later: draws until a shout other than the last comes up.
  world.tick += 1;
  // Picks a seed whose first draw repeats the last shout and whose second does not, so the shout
  // played is the second draw's, recorded at 4096 + 60 = 4156.
  world.random_state = test::random_state_where([&](WorldState& w) {
    return shout(next_random(w) & 3) == first && shout(next_random(w) & 3) != first;
  });
  play_shout(sounds, world, slots);
  EXPECT_EQ(world.shout_state.tick, 4156u);
  EXPECT_NE(world.shout_state.sound, first);

  // Five draws of the same last shout: no shout, five draws spent.
  SoundDescriptions one_shout;
  for (std::size_t k = 0; k < 4; ++k) {
    // All four shout roles map to 33, the last shout, so every draw is a repeat; the default tick
    // is far enough past shout tick 0 that only the repeat rule can stop it.
    one_shout.roles[static_cast<std::size_t>(SoundRole::przeciwnik_wolanie_1) + k] = 33;
  }
  WorldState repeated;
  repeated.shout_state = ShoutState{0, 33};
  WorldState after_five = repeated;
  for (int i = 0; i < 5; ++i) next_random(after_five);
  std::array<SoundSlot, 2> quiet{};
  play_shout(one_shout, repeated, quiet);
  // Exactly five draws are spent before play_shout gives up, leaving shout_state and the slots
  // unchanged.
  EXPECT_EQ(repeated.random_state, after_five.random_state);
  EXPECT_EQ(repeated.shout_state, (ShoutState{0, 33}));
  EXPECT_EQ(quiet, (std::array<SoundSlot, 2>{}));
}

}  // namespace
}  // namespace vb
