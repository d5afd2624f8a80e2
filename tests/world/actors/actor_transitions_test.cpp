/*
 * Checks the order and side effects of an actor's steering rules, run as latch_alert and then
 * apply_steering_rules on an ActorUpdate taken from test::ActorTestLevel. Each RuleCase row fills
 * operation 0's steering part, adjusts the actor and may pick a generator state through a
 * predicate on its draws. The loop then compares the chosen next_operation, the exact number of
 * generator draws used, any wound cry in sound slot 0, and whether the neighbour in actor slot 1
 * was alerted. Two more tests cover how far the alarm shout reaches, and an operation with no
 * steering block, where nothing is chosen and latch_alert alone refreshes target_alive.
 */
#include "world/actors/actor_transitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

// The expected result when no rule picks an operation, so next_operation stays at kNoIndex.
constexpr std::uint32_t kNone = kNoIndex;

// What one case of the rules starts from and what it must give.
struct RuleCase {
  // A label streamed into every failed expectation, so a broken row can be found.
  std::string what;
  // Fills the steering part of operation 0, and may also change the description's chance, voice,
  // alarm, contact or distance fields.
  std::function<void(SteeringPart&, ActorDescription&)> rules;
  // Runs on update.actor after level.begin and before latch_alert, so it sets what the rules see
  // on this tick.
  std::function<void(ActorState&)> actor;
  // Each draw() inside the predicate stands for one draw by the rules, in the same order, so
  // chained conditions pin the first and the second draw.
  std::function<bool(WorldState&)> draws;  // chooses the generator state; null: state 0
  // The index expected in next_operation, or kNone.
  std::uint32_t expected;
  // Checked exactly: the state after the rules must equal the starting state advanced this many
  // times, so an extra or a missing draw fails the row.
  int expected_draws = 0;  // the wound cry and the shout draw too
  // True when sound slot 0 ends up stamped with one of the four wound cries.
  bool wound_sound = false;
  // Whether actor 1, 344 units away along y, ends up alerted.
  bool neighbour_alerted = false;
};

// Sets the per-tick hit mark, which the wound rule (utrata_energi) looks at first.
void hit(ActorState& a) { a.hit_this_tick = 1; }
// Gives the actor the player as a seen target, last seen 44 units off on both x and y. That is
// about 62 units away, which the distance rows rely on.
void ready(ActorState& a) {
  a.sees_target = 1;
  a.target = kPlayerOwner;
  a.last_seen = Vec3{300, 300, 256};
}
// Sets the operation's tick counter, which the periodic rules test against their period. For
// example, period 5 fires at tick 10 but not at tick 11.
void at_tick(ActorState& a, std::uint32_t t) { a.operation_ticks = t; }
// One draw from the world generator, the unit the predicates count in.
std::uint32_t draw(WorldState& w) { return next_random(w); }

// Rows follow the rules' order: hit, alert, shooting range a and b, good distance, change, player
// in view, chance, timeout, and the shot last. The hit chance is met when draw % 100 is below
// losowosc_zranienia, which is 20 unless a row sets it. The chance rule fires on a remainder up to
// its chance, so chance 0 still fires on 0.
std::vector<RuleCase> rule_cases() {
  // Wound rule: a and b are the wound operations and d is the death operation. Only 0 to 3 exist,
  // so -1, 4 and 9 are unusable. With both usable, an odd second draw picks b and an even one
  // picks a. A dead actor takes d without drawing for the chance, and a d of -1 passes on to the
  // next rule.
  const auto wounds = [](std::int32_t a, std::int32_t b, std::int32_t d) {
    return [=](SteeringPart& r, ActorDescription&) { r.utrata_energi = {1, {a, b, d}}; };
  };
  // Alert rule, with its operation in the third field. An o of 4 falls outside the four operations
  // and chooses nothing.
  const auto alerted = [](std::int32_t o) {
    return [=](SteeringPart& r, ActorDescription&) { r.gracz_widoczny = {1, {0, 0, o}}; };
  };
  // The actor stands at (256, 256, 256); ready() puts the target's last place at (300, 300).
  return {
      // 1: hit
      {"hit, chance met, only a usable", wounds(2, -1, 3), hit, [](WorldState& w) { return draw(w) % 100 < 20; }, 2,
       2, true},
      {"hit, chance missed", wounds(2, -1, 3), hit, [](WorldState& w) { return draw(w) % 100 >= 20; }, kNone, 1},
      {"hit, only b usable", wounds(9, 1, 3), hit, [](WorldState& w) { return draw(w) % 100 < 20; }, 1, 2, true},
      {"hit, both usable, odd second draw", wounds(2, 1, 3), hit,
       [](WorldState& w) { return draw(w) % 100 < 20 && (draw(w) & 1) == 1; }, 1, 3, true},
      {"hit, both usable, even second draw", wounds(2, 1, 3), hit,
       [](WorldState& w) { return draw(w) % 100 < 20 && (draw(w) & 1) == 0; }, 2, 3, true},
      {"hit, no wound operation usable", wounds(-1, 4, 3), hit, nullptr, kNone},
      {"hit, reaction certain", [&](SteeringPart& r, ActorDescription& d) { wounds(2, -1, 3)(r, d); d.losowosc_zranienia = 100; },
       hit, [](WorldState& w) { return draw(w) % 100 == 99; }, 2, 2, true},
      {"hit, reaction disabled", [&](SteeringPart& r, ActorDescription& d) { wounds(2, -1, 3)(r, d); d.losowosc_zranienia = 0; },
       hit, [](WorldState& w) { return draw(w) % 100 == 0; }, kNone, 1},
      {"hit, no standard voice", [&](SteeringPart& r, ActorDescription& d) { wounds(2, -1, 3)(r, d); d.standardowe_odglosy = 0; },
       hit, [](WorldState& w) { return draw(w) % 100 < 20; }, 2, 1},
      {"dead and hit: death operation without a draw for chance", wounds(2, 1, 3),
       [](ActorState& a) { hit(a); a.health = 0; }, nullptr, 3, 1, true},
      {"dead, death operation -1: on to the next rule",
       [&](SteeringPart& r, ActorDescription& d) { wounds(2, 1, -1)(r, d); alerted(1)(r, d); },
       [](ActorState& a) { hit(a); a.health = 0; a.alerted = 1; }, nullptr, 1, 1, true},
      {"not hit", wounds(2, 1, 3), [](ActorState&) {}, nullptr, kNone},
      // 2: alerted
      {"alerted", alerted(2), [](ActorState& a) { a.alerted = 1; }, nullptr, 2},
      {"alerted, alarm raised: alarm and shout", alerted(2), [](ActorState& a) { a.alerted = 1; a.alarm_raised = 1; },
       nullptr, 2, 1, false, true},
      {"sees the target: the latch alerts and raises the alarm", alerted(2), ready, nullptr, 2, 1, false, true},
      {"alerted, no automatic alarm",
       [&](SteeringPart& r, ActorDescription& d) { alerted(2)(r, d); d.automatyczny_alarm = 0; },
       [](ActorState& a) { a.alerted = 1; a.alarm_raised = 1; }, nullptr, 2, 1},
      {"alerted, operation out of range", alerted(4), [](ActorState& a) { a.alerted = 1; }, nullptr, kNone},
      {"not alerted", alerted(2), [](ActorState&) {}, nullptr, kNone},
      // 3 and 4: in shooting range
      {"in range a, within contact distance", [](SteeringPart& r, ActorDescription&) { r.w_zasiegu_strzalu_a = {1, {5, 0, 2}}; },
       [](ActorState& a) { ready(a); at_tick(a, 10); }, nullptr, 2},
      {"in range a, too far", [](SteeringPart& r, ActorDescription& d) { r.w_zasiegu_strzalu_a = {1, {5, 0, 2}}; d.kontakt_bezposredni = 60; },
       [](ActorState& a) { ready(a); at_tick(a, 10); }, nullptr, kNone},
      {"in range a, off the period", [](SteeringPart& r, ActorDescription&) { r.w_zasiegu_strzalu_a = {1, {5, 0, 2}}; },
       [](ActorState& a) { ready(a); at_tick(a, 11); }, nullptr, kNone},
      {"in range a, period 0", [](SteeringPart& r, ActorDescription&) { r.w_zasiegu_strzalu_a = {1, {0, 0, 2}}; },
       [](ActorState& a) { ready(a); at_tick(a, 10); }, nullptr, kNone},
      {"in range a, negative period", [](SteeringPart& r, ActorDescription&) { r.w_zasiegu_strzalu_a = {1, {0xFFFFFFFBu, 0, 2}}; },
       [](ActorState& a) { ready(a); at_tick(a, 0xFFFFFFFBu); }, nullptr, kNone},
      {"in range a, no ammunition", [](SteeringPart& r, ActorDescription&) { r.w_zasiegu_strzalu_a = {1, {5, 0, 2}}; },
       [](ActorState& a) { ready(a); at_tick(a, 10); a.ammunition = 0; }, nullptr, kNone},
      {"in range a, target dead", [](SteeringPart& r, ActorDescription&) { r.w_zasiegu_strzalu_a = {1, {5, 0, 2}}; },
       [](ActorState& a) { ready(a); at_tick(a, 10); a.target = 0; }, nullptr, kNone},
      {"in range b, any distance", [](SteeringPart& r, ActorDescription& d) { r.w_zasiegu_strzalu_b = {1, {4, 0, 1}}; d.kontakt_bezposredni = 1; },
       [](ActorState& a) { ready(a); at_tick(a, 8); }, nullptr, 1},
      {"in range b, not seen", [](SteeringPart& r, ActorDescription&) { r.w_zasiegu_strzalu_b = {1, {4, 0, 1}}; },
       [](ActorState& a) { ready(a); at_tick(a, 8); a.sees_target = 0; a.alerted = 1; }, nullptr, kNone},
      // 5: a good distance (62 units from the last place)
      {"good distance, k 0, chance met", [](SteeringPart& r, ActorDescription&) { r.dogodna_pozycja = {1, {7, 3, 4}}; },
       [](ActorState& a) { ready(a); at_tick(a, 7); }, [](WorldState& w) { return draw(w) % 10 < 4; }, 3, 1},
      {"good distance, chance missed", [](SteeringPart& r, ActorDescription&) { r.dogodna_pozycja = {1, {7, 3, 4}}; },
       [](ActorState& a) { ready(a); at_tick(a, 7); }, [](WorldState& w) { return draw(w) % 10 >= 4; }, kNone, 1},
      {"good distance, k 10: 62 is too near", [](SteeringPart& r, ActorDescription& d) { r.dogodna_pozycja = {1, {7, 3, 10}}; d.trzymaj_dystans = 10; },
       [](ActorState& a) { ready(a); at_tick(a, 7); }, nullptr, kNone},
      {"good distance, k 10 at 216", [](SteeringPart& r, ActorDescription& d) { r.dogodna_pozycja = {1, {7, 3, 10}}; d.trzymaj_dystans = 10; },
       [](ActorState& a) { ready(a); at_tick(a, 7); a.last_seen = Vec3{256, 472, 256}; }, nullptr, 3, 1},
      {"good distance, k 0 at 97: too far", [](SteeringPart& r, ActorDescription&) { r.dogodna_pozycja = {1, {7, 3, 10}}; },
       [](ActorState& a) { ready(a); at_tick(a, 7); a.last_seen = Vec3{256, 353, 256}; }, nullptr, kNone},
      {"good distance, wrong tick", [](SteeringPart& r, ActorDescription&) { r.dogodna_pozycja = {1, {7, 3, 10}}; },
       [](ActorState& a) { ready(a); at_tick(a, 8); }, nullptr, kNone},
      // 6: ammunition decides
      {"change with ammunition", [](SteeringPart& r, ActorDescription&) { r.przemiana = {1, {0, 6, 1, 2}}; },
       [](ActorState& a) { at_tick(a, 6); }, nullptr, 1},
      {"change without ammunition", [](SteeringPart& r, ActorDescription&) { r.przemiana = {1, {0, 6, 1, 2}}; },
       [](ActorState& a) { at_tick(a, 6); a.ammunition = 0; }, nullptr, 2},
      {"change to -1: on to the timeout",
       [](SteeringPart& r, ActorDescription&) { r.przemiana = {1, {0, 6, 1, kNone}}; r.timeout = {1, {6, 3}}; },
       [](ActorState& a) { at_tick(a, 6); a.ammunition = 0; }, nullptr, 3},
      // 7: the player in view
      {"player in view", [](SteeringPart& r, ActorDescription&) { r.w_zasiegu_widocznosci = {1, {2, 1}}; },
       [](ActorState& a) { ready(a); at_tick(a, 2); a.ammunition = 0; }, nullptr, 1},
      {"an actor in view does not count", [](SteeringPart& r, ActorDescription&) { r.w_zasiegu_widocznosci = {1, {2, 1}}; },
       [](ActorState& a) { ready(a); at_tick(a, 2); a.target = 0; }, nullptr, kNone},
      // 8: chance
      {"chance 0 fires on a remainder of 0", [](SteeringPart& r, ActorDescription&) { r.losowosc = {1, {3, 0, 2, 0, 1}}; },
       [](ActorState& a) { at_tick(a, 3); }, [](WorldState& w) { return draw(w) % 100 == 0; }, 2, 1},
      {"chance 0 missed, second chance 99", [](SteeringPart& r, ActorDescription&) { r.losowosc = {1, {3, 0, 2, 99, 1}}; },
       [](ActorState& a) { at_tick(a, 3); }, [](WorldState& w) { return draw(w) % 100 != 0; }, 1, 2},
      {"first operation -1: only the second is drawn", [](SteeringPart& r, ActorDescription&) { r.losowosc = {1, {3, 99, -1, 99, 7}}; },
       [](ActorState& a) { at_tick(a, 3); }, nullptr, 7, 1},
      // 9 and 10: timeout before the shot
      {"timeout", [](SteeringPart& r, ActorDescription&) { r.timeout = {1, {5, 2}}; },
       [](ActorState& a) { at_tick(a, 9); }, nullptr, 2},
      {"before the timeout", [](SteeringPart& r, ActorDescription&) { r.timeout = {1, {5, 2}}; },
       [](ActorState& a) { at_tick(a, 4); }, nullptr, kNone},
      {"timeout wins over the shot",
       [](SteeringPart& r, ActorDescription&) { r.timeout = {1, {5, 2}}; r.przedmiot = {1, {0, 0, 0, 0, 5}}; },
       [](ActorState& a) { ready(a); at_tick(a, 5); }, nullptr, 2},
      // The shot draws its scatter (two draws) and chooses nothing.
      {"the shot chooses nothing", [](SteeringPart& r, ActorDescription&) { r.przedmiot = {1, {0, 0, 0, 0, 5}}; },
       [](ActorState& a) { ready(a); at_tick(a, 5); }, nullptr, kNone, 2},
      // Order: a hit is looked at before the alert.
      {"hit before alert", [&](SteeringPart& r, ActorDescription& d) { wounds(2, -1, 3)(r, d); alerted(1)(r, d); },
       [](ActorState& a) { hit(a); a.alerted = 1; }, [](WorldState& w) { return draw(w) % 100 < 20; }, 2, 2, true},
  };
}

// Every row gets a fresh level and description, so no state carries over between cases.
TEST(ActorTransitions, RulesFireInOrderAndTheFirstWithAnOperationWins) {
  for (const RuleCase& c : rule_cases()) {
    EntitiesDescription entities;
    ActorDescription description = test::combatant_description(0);
    // Four copies of operation 0 give the rules valid targets 0 to 3.
    description.operations.resize(4, description.operations.front());
    // Without this flag the rules are never looked at, as the last test shows.
    description.operations[0].steering.present = 1;
    c.rules(description.operations[0].steering.part, description);
    entities.actors.push_back(description);
    ToolDescription weapon;
    entities.tools.push_back(weapon);
    test::ActorTestLevel level(test::pillar_arena(1024), entities, {}, {600, 600, 256});
    // Slot 0 is the actor under test; slot 1 is the neighbour the alarm may reach.
    const std::uint32_t actor = level.add_actor(0, {256, 256, 256});
    const std::uint32_t neighbour = level.add_actor(0, {256, 600, 256});
    // A dead actor for the rows that need a dead target, placed far from the others.
    const std::uint32_t dead_one = level.add_actor(0, {900, 900, 256});
    level.world.actors[dead_one].health = 0;
    // The neighbour check below reads actors[1], so the three actors must take slots 0, 1 and 2 in
    // this order.
    ASSERT_EQ(dead_one, 2u);
    (void)neighbour;
    // Rows without a predicate keep the level's own generator state, so their outcome must not
    // depend on the drawn values.
    if (c.draws) level.world.random_state = test::random_state_where(c.draws);
    ActorUpdate update = level.begin(actor);
    c.actor(update.actor);
    // A row that clears the target to 0 means a dead target, so the target is pointed at the slot
    // whose health is 0. A row that calls ready() keeps the player.
    if (update.actor.target == 0) update.actor.target = dead_one;

    // The copy is taken before any rule runs, so it counts the chance, wound cry, shout and shot
    // scatter draws alike.
    WorldState predicted = level.world;
    for (int i = 0; i < c.expected_draws; ++i) next_random(predicted);
    // latch_alert runs first, so a target in sight already sets alerted and alarm_raised before
    // the alert rule is read.
    latch_alert(update);
    apply_steering_rules(update);
    EXPECT_EQ(update.next_operation, c.expected) << c.what;
    EXPECT_EQ(level.world.random_state, predicted.random_state) << c.what;
    // A wound cry is recognised as a stamped slot 0 holding a sound between the first and the
    // fourth wound test sounds. A zero stamp means nothing was played.
    const SoundSlot& slot = update.actor.sound_slots[0];
    const bool wound = slot.stamp != 0 && slot.sound >= test::test_sound(SoundRole::przeciwnik_rana_1) &&
                       slot.sound <= test::test_sound(SoundRole::przeciwnik_rana_4);
    EXPECT_EQ(wound, c.wound_sound) << c.what;
    // In these rows the neighbour is alerted only when the alert rule fires with alarm_raised set
    // and automatyczny_alarm left on.
    EXPECT_EQ(level.world.actors[1].alerted, c.neighbour_alerted ? 1 : 0) << c.what;
  }
}

// The shout reaches the actor 511 units away but not the one at 513. It also sets shout_state to
// this tick, with the same sound as slot 0.
TEST(ActorTransitions, AlarmAndShoutComeWithTheAlertRuleOfAnActorThatSawItsTarget) {
  EntitiesDescription entities;
  ActorDescription description = test::combatant_description(0);
  // Three operations are enough, since the alert rule picks operation 2.
  description.operations.resize(3, description.operations.front());
  description.operations[0].steering.present = 1;
  description.operations[0].steering.part.gracz_widoczny = {1, {0, 0, 2}};
  entities.actors.push_back(description);
  test::ActorTestLevel level(test::pillar_arena(1024), entities);
  const std::uint32_t actor = level.add_actor(0, {256, 256, 256});
  const std::uint32_t near = level.add_actor(0, {256, 767, 256});  // box centre 511 away
  const std::uint32_t far = level.add_actor(0, {256, 769, 256});
  ActorUpdate update = level.begin(actor);
  // Only sight is set, with no target; the latch alone must turn it into an alert and an alarm.
  update.actor.sees_target = 1;
  latch_alert(update);
  EXPECT_EQ(update.actor.alerted, 1);
  EXPECT_EQ(update.actor.alarm_raised, 1);
  apply_steering_rules(update);
  EXPECT_EQ(update.next_operation, 2u);
  EXPECT_EQ(level.world.actors[near].alerted, 1);
  EXPECT_EQ(level.world.actors[far].alerted, 0);
  EXPECT_EQ(level.world.shout_state.tick, level.world.tick);
  EXPECT_EQ(update.actor.sound_slots[0].sound, level.world.shout_state.sound);
}

// With no steering block, even a hit chooses nothing.
TEST(ActorTransitions, WithoutASteeringBlockNothingIsChosen) {
  EntitiesDescription entities;
  entities.actors.push_back(test::combatant_description(0));
  test::ActorTestLevel level(test::pillar_arena(512), entities);
  const std::uint32_t actor = level.add_actor(0, {256, 256, 256});
  ActorUpdate update = level.begin(actor);
  update.actor.hit_this_tick = 1;
  update.actor.target = kPlayerOwner;
  latch_alert(update);
  apply_steering_rules(update);
  EXPECT_EQ(update.next_operation, kNoIndex);
  EXPECT_TRUE(update.target_alive);
  // target_alive follows the player's health on the next latch_alert, without the steering rules
  // running.
  level.world.player.health = 0;
  latch_alert(update);
  EXPECT_FALSE(update.target_alive);
}

}  // namespace
}  // namespace vb
