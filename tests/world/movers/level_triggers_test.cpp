/*
 * Drives run_level_triggers on the mechanics level, either directly or through the full tick, with
 * the player stood in one of its trigger boxes. Exits held shut while a guard lives, secrets, bird
 * and rat scares, damage zones, notes and the end of the game are checked, and so are once-bits,
 * invisibility, a dead or boxless player, face contact and odd parameters. with_triggers swaps the
 * trigger list in a copied level so a case can set up exactly the boxes it needs.
 */
#include "world/movers/level_triggers.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "mechanics_fixture.h"
#include "world_state/world_message.h"

namespace vb {
namespace {

namespace sound = test::mechanics_sound;
using test::Mechanics;

// Stands the player in trigger box i of the mechanics level.
void stand_in_trigger(Mechanics& m, std::uint32_t i) {
  // Trigger boxes lie in a row at y 2300, 96 apart from x 64, so trigger 2 puts the player at x
  // 256.
  m.put_player({64.0f + 96.0f * static_cast<float>(i), 2300, 256});
}

const WorldMessage& newest_message(const WorldState& world) {
  // message_count keeps growing while messages is a ring of kMessageCount entries, so the newest
  // is at (count - 1) modulo the ring size.
  return world.messages[(world.message_count - 1) % kMessageCount];
}

TEST(LevelTriggers, AnExitIsClosedWhileItsGuardLivesAndSaysSoOnce) {
  Mechanics m;
  stand_in_trigger(m, 0);
  const std::uint32_t messages = m.world().message_count;
  m.tick();
  EXPECT_EQ(m.world().next_map_request, 0u);
  ASSERT_EQ(m.world().message_count, messages + 1);
  EXPECT_EQ(message_text(newest_message(m.world())), test::kClosedExitText);
  // The message is stamped with the tick on which it was raised, 4096 in the fresh level.
  EXPECT_EQ(newest_message(m.world()).tick, 4096u);
  m.ticks(3);
  EXPECT_EQ(m.world().message_count, messages + 1);  // staying keeps the same message
  EXPECT_EQ(newest_message(m.world()).tick, 4096u);
  m.world().tick = 4096 + 500;
  m.tick();
  EXPECT_EQ(m.world().message_count, messages + 1);
  // After 500 ticks of staying no new message is raised; instead the stamp is moved to 103 ticks
  // before the current tick.
  EXPECT_EQ(newest_message(m.world()).tick, 4096u + 500 - 103);  // kept on screen

  // With the guard dead the same trigger no longer says anything and requests the target map.
  m.world().actors.at(test::kGuardActor).health = 0;
  m.tick();
  EXPECT_EQ(m.world().next_map_request, test::kExitTargetMap);
}

TEST(LevelTriggers, EachKindActsAsItSays) {
  struct Case {
    const char* name;
    std::uint32_t trigger;
    std::function<void(const WorldState& before, const WorldState& after)> check;
  };
  // Each case runs on its own fresh Mechanics, so one trigger's effects cannot reach the next
  // case's before state.
  const Case cases[] = {
      {"secret", 1,
       [](const WorldState& b, const WorldState& a) {
         EXPECT_EQ(a.player.secret_tick, b.tick);
         // The once-bit set is the trigger's own index, here 1.
         EXPECT_EQ(a.player.trigger_once_mask, 1u << 1);
         EXPECT_EQ(a.player.sound_slots[0].sound, sound::secret);
       }},
      {"birds", 2,
       [](const WorldState&, const WorldState& a) {
         EXPECT_EQ(a.scare_mask, 1u << 2);
         // next is the slot after the newest event, so next - 1 is the sound this run raised.
         const SoundEvent& event = a.sound_events.events[a.sound_events.next - 1];
         EXPECT_EQ(event.sound, sound::birds);
         EXPECT_EQ(event.volume, 255);
         EXPECT_EQ(event.position, (Vec3{256, 2304, 128}));
       }},
      {"rats", 3,
       [](const WorldState&, const WorldState& a) {
         EXPECT_EQ(a.scare_mask, 1u << 3);
         EXPECT_EQ(a.sound_events.events[a.sound_events.next - 1].sound, sound::rats);
       }},
      {"damage", 4,
       [](const WorldState& b, const WorldState& a) {
         EXPECT_EQ(a.player.health, b.player.health - static_cast<std::int32_t>(test::kDamageZoneDamage));
         EXPECT_EQ(a.player.sound_slots[0].sound, sound::hurt);
       }},
      {"note", 5,
       [](const WorldState&, const WorldState& a) {
         EXPECT_EQ(a.player.note, (NoteState{1, test::kNoteNumber, 255}));
         EXPECT_EQ(a.player.trigger_once_mask, 1u << 5);
       }},
      {"end of the game", 6, [](const WorldState&, const WorldState& a) { EXPECT_EQ(a.game_end_flag, 1); }},
      {"a kind without meaning", 7,
       [](const WorldState& b, const WorldState& a) {
         EXPECT_EQ(a.player.trigger_once_mask, 0u);
         EXPECT_EQ(a.scare_mask, 0u);
         EXPECT_EQ(a.player.health, b.player.health);
         EXPECT_EQ(a.message_count, b.message_count);
         EXPECT_EQ(a.next_map_request, 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mechanics m;
    stand_in_trigger(m, c.trigger);
    // Clearing the sound events leaves the check to see only what this run adds.
    m.world().sound_events = {};
    const WorldState before = m.world();
    run_level_triggers(m.world(), m.level(), m.resources());
    c.check(before, m.world());
  }
}

// Triggers 1, 2 and 5 are run a second time 100 ticks later, and their effects must not change;
// damage, by contrast, costs kDamageZoneDamage on each of three full ticks.
TEST(LevelTriggers, OnceBitsHoldUntilTheMapEndsButDamageHurtsEveryTick) {
  Mechanics m;
  for (const std::uint32_t trigger : {1u, 2u, 5u}) {
    stand_in_trigger(m, trigger);
    run_level_triggers(m.world(), m.level(), m.resources());
    const WorldState first = m.world();
    // Moving the tick would show in secret_tick if the secret fired again.
    m.world().tick += 100;
    run_level_triggers(m.world(), m.level(), m.resources());
    EXPECT_EQ(m.world().player.secret_tick, first.player.secret_tick) << trigger;
    EXPECT_EQ(m.world().player.sound_slots, first.player.sound_slots) << trigger;
    EXPECT_EQ(m.world().player.note, first.player.note) << trigger;
    EXPECT_EQ(m.world().sound_events, first.sound_events) << trigger;
  }
  stand_in_trigger(m, 4);
  const std::int32_t health = m.player().health;
  m.ticks(3);
  EXPECT_EQ(m.player().health, health - 3 * static_cast<std::int32_t>(test::kDamageZoneDamage));
}

// An invisible player sets no scare bit and does not use the trigger up, so the next visible run
// still scares the birds.
TEST(LevelTriggers, InvisibleThePlayerLeavesBirdsArmed) {
  Mechanics m;
  m.player().invisible = 1;
  stand_in_trigger(m, 2);
  run_level_triggers(m.world(), m.level(), m.resources());
  EXPECT_EQ(m.world().scare_mask, 0u);
  m.player().invisible = 0;
  run_level_triggers(m.world(), m.level(), m.resources());
  EXPECT_EQ(m.world().scare_mask, 1u << 2);
}

// Trigger 6 ends the game, so game_end_flag staying 0 shows nothing ran for either player.
TEST(LevelTriggers, NothingActsForADeadPlayerOrOneWithoutABox) {
  Mechanics m;
  stand_in_trigger(m, 6);
  m.player().health = 0;
  run_level_triggers(m.world(), m.level(), m.resources());
  EXPECT_EQ(m.world().game_end_flag, 0);
  m.player().health = 10;
  m.player().box_index = kNoIndex;
  run_level_triggers(m.world(), m.level(), m.resources());
  EXPECT_EQ(m.world().game_end_flag, 0);
}

// The mechanics level with its trigger list replaced.
LoadedLevel with_triggers(const LoadedLevel& level, std::vector<TriggerBox> triggers) {
  // Only map_objects is replaced, by a new copy of the original's objects holding the given
  // triggers, so the fixture's own level keeps its triggers.
  LoadedLevel copy = level;
  auto zvox = std::make_shared<ZvoxAnt>(*level.map_objects);
  zvox->trigger_boxes = std::move(triggers);
  copy.map_objects = std::move(zvox);
  return copy;
}

// Builds an 8-unit cube (half extent 4) of the given kind and parameter, centred on the truncated
// position.
TriggerBox trigger_at(const Vec3& centre, std::uint32_t kind, std::uint32_t parameter) {
  TriggerBox box;
  box.box.centre = {static_cast<std::int32_t>(centre[0]), static_cast<std::int32_t>(centre[1]),
                    static_cast<std::int32_t>(centre[2])};
  box.box.half_extent = {4, 4, 4};
  box.kind = kind;
  box.parameter = parameter;
  return box;
}

TEST(LevelTriggers, EdgeCasesOfBoxesAndParameters) {
  Mechanics m;
  // With the box spanning z -64..0 from the feet, inside is at its middle height.
  const Vec3 feet = m.player().position;  // the box spans x +-14, z -64..0
  const Vec3 inside{feet[0], feet[1], feet[2] - 32};
  struct Case {
    const char* name;
    std::vector<TriggerBox> triggers;
    std::function<void(const WorldState&)> check;
  };
  // 34 triggers, all but two at z -5000 where the player never is.
  std::vector<TriggerBox> shared_bit(34, trigger_at({0, 0, -5000}, 2, 0));
  shared_bit[1] = trigger_at(inside, 2, 0);
  // 33 modulo 32 is 1, so trigger 33 shares trigger 1's once-bit; trigger 1 runs first and uses
  // the bit up, so the note of trigger 33 never shows.
  shared_bit[33] = trigger_at(inside, 16, 9);
  // A trigger at feet + 18 with half extent 4 starts at feet + 14, exactly on the player box's +x
  // face, which counts; at feet + 19 it starts 1 unit clear.
  const Case cases[] = {
      {"a face touching the box counts", {trigger_at({feet[0] + 18, feet[1], feet[2] - 32}, 18, 0)},
       [](const WorldState& w) { EXPECT_EQ(w.game_end_flag, 1); }},
      {"a box a unit away does not", {trigger_at({feet[0] + 19, feet[1], feet[2] - 32}, 18, 0)},
       [](const WorldState& w) { EXPECT_EQ(w.game_end_flag, 0); }},
      {"damage 0 does nothing", {trigger_at(inside, 10, 0)},
       [](const WorldState& w) { EXPECT_EQ(w.player.health, 100); }},
      {"negative damage does nothing", {trigger_at(inside, 10, 0xfffffff0u)},
       [](const WorldState& w) { EXPECT_EQ(w.player.health, 100); }},
      {"notes 0 and 255 show nothing but are used up",
       {trigger_at(inside, 16, 0), trigger_at(inside, 16, 255)},
       [](const WorldState& w) {
         EXPECT_EQ(w.player.note, NoteState{});
         EXPECT_EQ(w.player.trigger_once_mask, 3u);
       }},
      {"the later of two exits wins", {trigger_at(inside, 1, 3), trigger_at(inside, 1, 4)},
       [](const WorldState& w) { EXPECT_EQ(w.next_map_request, 4u); }},
      {"trigger 33 shares the once-bit of trigger 1", shared_bit,
       [](const WorldState& w) {
         EXPECT_EQ(w.player.trigger_once_mask, 2u);
         EXPECT_EQ(w.player.note, NoteState{});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mechanics fresh;
    // The guard is killed so exit triggers are not held shut and only the case's own triggers
    // decide the outcome.
    fresh.world().actors.at(test::kGuardActor).health = 0;
    const LoadedLevel level = with_triggers(fresh.level(), c.triggers);
    run_level_triggers(fresh.world(), level, fresh.resources());
    c.check(fresh.world());
  }
}

}  // namespace
}  // namespace vb
