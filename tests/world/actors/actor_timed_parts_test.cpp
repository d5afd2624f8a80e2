/*
 * Checks run_timed_operation_parts, the stage that lets an operation's timed parts override the
 * next operation handed on by the rules and act on the actor and the world. TimedLevel builds one
 * combatant whose four operations are copies, with the case's parts set on operation 0 only. run
 * sets the operation tick and the incoming choice, applies the case's setup, then runs the stage.
 * The switch cases also fix the order of the parts: the if_alive check first, then the stopwatch,
 * and the object rotation last, which takes only a choice that is still empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world/actors/actor_stage_hooks.h"
#include "world/entity_boxes.h"

namespace vb {
namespace {

// As a choice, kNone means no operation chosen, both going in and coming out.
constexpr std::uint32_t kNone = kNoIndex;
constexpr float kPi = 3.14159265f;

// An actor at (256, 256, 256) facing +y in operation 0 of four, its parts set by the case; the
// stage runs on tick `ticks` of the operation with `chosen` handed on by the rules.
struct TimedCase {
  std::string what;
  std::function<void(ActorOperation&)> parts;
  std::function<void(ActorUpdate&)> setup;
  std::uint32_t chosen;
  std::uint32_t expected;
};

struct TimedLevel {
  std::unique_ptr<test::ActorTestLevel> level;
  std::uint32_t actor = 0;

  explicit TimedLevel(const std::function<void(ActorOperation&)>& parts) {
    EntitiesDescription entities;
    ActorDescription description = test::combatant_description(0);
    // Four copies give the switches valid targets 1 to 3; only operation 0, the one the actor
    // runs, gets the case's parts.
    description.operations.resize(4, description.operations.front());
    if (parts) parts(description.operations[0]);
    entities.actors.push_back(description);
    level = std::make_unique<test::ActorTestLevel>(test::pillar_arena(1024), entities, GlobalNavigationGraph{},
                                                   Vec3{800, 800, 256});
    actor = level->add_actor(0, {256, 256, 256});
  }

  // The tick is set before the setup so that a setup can override it; the switch cases pass tick 0
  // and set the real tick in setup.
  ActorUpdate run(std::uint32_t ticks, std::uint32_t chosen, const std::function<void(ActorUpdate&)>& setup) {
    ActorUpdate update = level->begin(actor);
    update.actor.operation_ticks = ticks;
    update.next_operation = chosen;
    if (setup) setup(update);
    run_timed_operation_parts(update);
    return update;
  }
};

std::vector<TimedCase> switch_cases() {
  // if_alive {time, 1, 2}: on tick time a living actor switches to 1 and a dead one to 2; tick 0
  // never fires.
  const auto alive = [](std::uint32_t time) {
    return [=](ActorOperation& o) { o.if_alive = {1, {time, 1, 2}}; };
  };
  // stopwatch {period, next}: fires on every multiple of period, 0 included, and writes next even
  // when it is kNone; period 0 never fires.
  const auto stopwatch = [](std::uint32_t period, std::uint32_t next) {
    return [=](ActorOperation& o) { o.stopwatch = {1, {period, next}}; };
  };
  // object_rotation {0, time, next}: on tick time it switches to next, 0 included, but only when
  // no choice is set.
  const auto rotation = [](std::uint32_t time, std::uint32_t next) {
    return [=](ActorOperation& o) { o.object_rotation = {1, {0, time, next}}; };
  };
  const auto at = [](std::uint32_t t) { return [=](ActorUpdate& u) { u.actor.operation_ticks = t; }; };
  const auto dead_at = [](std::uint32_t t) {
    return [=](ActorUpdate& u) { u.actor.operation_ticks = t; u.actor.health = 0; };
  };
  // In the combined cases, alive(8) picks 1 on tick 8 and stopwatch(4, 3) then overwrites it with
  // 3. A stopwatch writing kNone on tick 5 empties the incoming 1, so the rotation then picks 2.
  return {
      // "jesli_zyje"
      {"alive at its tick", alive(6), at(6), kNone, 1},
      {"dead at its tick", alive(6), dead_at(6), kNone, 2},
      {"alive on another tick", alive(6), at(7), 3, 3},
      {"alive check at tick 0 never fires", alive(0), at(0), 3, 3},
      {"alive check replaces a rule's choice", alive(6), at(6), 3, 1},
      {"alive check stores -1 too", [](ActorOperation& o) { o.if_alive = {1, {6, kNone, 2}}; }, at(6), 3, kNone},
      // "stoper"
      {"stopwatch on a multiple", stopwatch(4, 2), at(12), kNone, 2},
      {"stopwatch at tick 0", stopwatch(4, 2), at(0), kNone, 2},
      {"stopwatch between", stopwatch(4, 2), at(13), 1, 1},
      {"stopwatch period 0 never fires", stopwatch(0, 2), at(0), kNone, kNone},
      {"stopwatch -1 undoes a choice", stopwatch(4, kNone), at(8), 3, kNone},
      {"stopwatch after the alive check",
       [&](ActorOperation& o) { alive(8)(o); stopwatch(4, 3)(o); }, at(8), kNone, 3},
      // "obrot_obiektu"
      {"rotation switches at its tick", rotation(5, 2), at(5), kNone, 2},
      {"rotation switch to operation 0 by default", rotation(5, 0), at(5), kNone, 0},
      {"rotation only when nothing was chosen", rotation(5, 2), at(5), 1, 1},
      {"rotation on another tick", rotation(5, 2), at(6), kNone, kNone},
      {"rotation after a stopwatch that chose -1",
       [&](ActorOperation& o) { stopwatch(5, kNone)(o); rotation(5, 2)(o); }, at(5), 1, 2},
  };
}

TEST(ActorTimedParts, TimedSwitchesReplaceTheChoiceInTheirOrder) {
  for (const TimedCase& c : switch_cases()) {
    TimedLevel fixture(c.parts);
    EXPECT_EQ(fixture.run(0, c.chosen, c.setup).next_operation, c.expected) << c.what;
  }
}

TEST(ActorTimedParts, TheRotationSetsTheYawFromTheTick) {
  struct Case {
    std::uint32_t rate;
    std::uint32_t tick;
    float yaw;
  };
  // The yaw is replaced, not added to: from the start yaw 1.0 it becomes rate × tick ×
  // -0.0061359233. So rate 0 or tick 0 gives 0, and 256 × 2 gives -kPi. The rotation's switch tick
  // of 1000 keeps it from switching.
  const Case cases[] = {{0, 50, 0.0f}, {16, 0, 0.0f}, {16, 4, 16.0f * -0.0061359233f * 4.0f}, {256, 2, -kPi}};
  for (const Case& c : cases) {
    TimedLevel fixture([&](ActorOperation& o) { o.object_rotation = {1, {c.rate, 1000, 0}}; });
    const ActorUpdate update = fixture.run(c.tick, kNone, [](ActorUpdate& u) { u.actor.yaw = 1.0f; });
    EXPECT_FLOAT_EQ(update.actor.yaw, c.yaw) << c.rate << " " << c.tick;
  }
}

// Boxes beside the operation's box, by the gap between them along x.
TEST(ActorTimedParts, AnActorsBoxTouchingTheOperationBoxSwitches) {
  struct Case {
    std::string what;
    float gap;
    std::uint32_t owner;
    std::uint32_t expected;
  };
  // A gap of 0.5 still counts as touching while a gap of 1.0 does not; a player-owned box never
  // switches, even when overlapping.
  const Case cases[] = {
      {"sharing a face", 0.0f, 1, 2},
      {"half a unit away", 0.5f, 1, 2},
      {"one unit away", 1.0f, 1, kNone},
      {"overlapping the player's box only", -5.0f, kPlayerOwner, kNone},
  };
  for (const Case& c : cases) {
    // enemy_collision {2, 0} switches to operation 2 when an actor's box touches the operation's
    // box.
    TimedLevel fixture([](ActorOperation& o) { o.enemy_collision = {1, {2, 0}}; });
    const ActorOperation& operation = fixture.level->entities().actors[0].operations[0];
    const ActorUpdate result = fixture.run(1, kNone, [&](ActorUpdate& u) {
      const Box3 box = *operation_geometry(u.actor.position, u.actor.yaw, operation);
      // Clears every other entity box, so only the case's box, set beside the operation box's max
      // x face, can touch.
      u.world.entity_boxes.clear();
      u.world.entity_boxes.push_back(
          EntityBox{{box.max_x + c.gap, box.min_y, box.min_z}, {box.max_x + c.gap + 20, box.max_y, box.max_z}, c.owner});
    });
    EXPECT_EQ(result.next_operation, c.expected) << c.what;
  }
}

TEST(ActorTimedParts, TurnToShootChoosesByTheFacing) {
  struct Case {
    std::string what;
    std::uint32_t tolerance;  // 1024ths of a turn
    float yaw;
    Vec3 seen;
    std::uint32_t expected;
  };
  // The actor at (256, 256) faces +y, so (256, 400) lies dead ahead. A tolerance of 500 is
  // 500/1024 of a turn, about 0.98 of a half turn, which covers a yaw of 0.85 of a half turn.
  const Case cases[] = {
      {"facing exactly, no tolerance", 0, 0.0f, {256, 400, 256}, 1},
      {"slightly off, no tolerance", 0, 0.0f, {260, 400, 256}, 2},
      {"0.85 of a half turn within 0.98", 500, 0.85f * kPi, {256, 400, 256}, 1},
      {"0.95 of a half turn counts as 1.05 the other way", 500, 0.95f * kPi, {256, 400, 256}, 2},
      {"a choice of the current operation keeps the rules'", 0, 0.0f, {300, 400, 256}, 3},
  };
  for (const Case& c : cases) {
    // The fourth turn_to_shot field is the operation chosen when not facing. Setting it to 0, the
    // running operation, makes the stage keep the rules' incoming 3.
    const std::int32_t otherwise = c.expected == 3 ? 0 : 2;
    TimedLevel fixture([&](ActorOperation& o) { o.turn_to_shot = {1, {0, 0, 1, otherwise, c.tolerance}}; });
    const ActorUpdate result = fixture.run(1, c.expected == 3 ? 3 : kNone, [&](ActorUpdate& u) {
      u.actor.yaw = c.yaw;
      u.actor.last_seen = c.seen;
    });
    EXPECT_EQ(result.next_operation, c.expected) << c.what;
  }
  // Without last_seen, nothing is chosen.
  TimedLevel unseen([](ActorOperation& o) { o.turn_to_shot = {1, {0, 0, 1, 2, 0}}; });
  EXPECT_EQ(unseen.run(1, kNone, nullptr).next_operation, kNone);
}

TEST(ActorTimedParts, TheAreaAlarmUnmasksTheHuntedPlayerAndSounds) {
  struct Case {
    std::string what;
    std::int32_t sound;
    std::uint32_t target;
    std::uint32_t tick;
    bool unmasked;
    bool sounded;
  };
  // area_alarm {3, sound}: on tick 3 it turns off the player's camouflage and empties the
  // niewidzialnosc count, but only when the actor hunts the player. Whatever the target, it plays
  // the sound unless the sound is 255 or -1. The choice stays kNone in every case.
  const Case cases[] = {
      {"hunting the player", 254, kPlayerOwner, 3, true, true},
      {"sound 255 is not played", 255, kPlayerOwner, 3, true, false},
      {"no sound", -1, kPlayerOwner, 3, true, false},
      {"hunting another actor", 20, 0, 3, false, true},
      {"another tick", 20, kPlayerOwner, 4, false, false},
  };
  for (const Case& c : cases) {
    TimedLevel fixture([&](ActorOperation& o) { o.area_alarm = {1, {3, c.sound}}; });
    PlayerState& player = fixture.level->world.player;
    player.camouflage_on = 1;
    player.inventory[static_cast<std::size_t>(ToolType::niewidzialnosc)] = 40;
    const ActorUpdate result = fixture.run(c.tick, kNone, [&](ActorUpdate& u) { u.actor.target = c.target; });
    EXPECT_EQ(player.camouflage_on, c.unmasked ? 0 : 1) << c.what;
    EXPECT_EQ(player.inventory[static_cast<std::size_t>(ToolType::niewidzialnosc)], c.unmasked ? 0 : 40) << c.what;
    const SoundSlot& slot = result.actor.sound_slots[0];
    // The sound counts as played when slot 0 has a nonzero stamp and holds the case's sound.
    EXPECT_EQ(slot.stamp != 0 && slot.sound == static_cast<std::uint8_t>(c.sound), c.sounded) << c.what;
    EXPECT_EQ(result.next_operation, kNone) << c.what;
  }
}

}  // namespace
}  // namespace vb
