/*
 * Chooses an actor's next operation from the steering rules of its current one. latch_alert turns
 * a first sighting into a lasting alert and records whether the target lives. apply_steering_rules
 * reads that flag, so latch_alert must run before it. apply_steering_rules gathers RuleFacts once
 * and tries the rules in a fixed priority, and the first rule that picks an operation stops the
 * rest. Only when no rule fires does the aimed shot get its chance, so a transition and a shot
 * never fall on the same update.
 */
#include "world/actors/actor_transitions.h"

#include "world/actors/actor_queries.h"
#include "world/actors/actor_stage_hooks.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr float kDistanceStep = 24.0f;  // a step of "trzymaj_dystans" in world units

// What the rules look at, worked out once.
struct RuleFacts {
  std::uint32_t ticks = 0;  // updates spent in the operation
  std::uint32_t operation_count = 0;
  bool ready = false;  // has ammunition, sees its target and the target lives
  float distance_squared = 0;  // to where the target was last seen
};

bool usable_operation(std::int32_t operation, std::uint32_t count) {
  return operation >= 0 && static_cast<std::uint32_t>(operation) < count;
}

class RuleRun {
 public:
  explicit RuleRun(ActorUpdate& update) : update_(update) {}

  // Hands `operation` on; -1 fires nothing and the next rule is tried.
  bool choose(std::uint32_t operation) {
    if (operation == kNoIndex) return false;
    update_.next_operation = operation;
    return true;
  }

  bool on_hit(const SteeringPart& rules, const RuleFacts& facts) {
    const ActorState& actor = update_.actor;
    if (rules.utrata_energi.present == 0 || actor.hit_this_tick != 1) return false;
    const auto [wound_a, wound_b, death] = rules.utrata_energi.values;
    // A dead actor takes the death value without a roll; a living one needs a usable wound
    // operation.
    std::uint32_t chosen = static_cast<std::uint32_t>(death);
    if (actor.health != 0) {
      const bool a = usable_operation(wound_a, facts.operation_count);
      const bool b = usable_operation(wound_b, facts.operation_count);
      if (!a && !b) return false;
      // losowosc_zranienia is a percent chance; 30 lets rolls 0..29 react, and the other 70 hits
      // in 100 are ignored.
      if (next_random(update_.world) % 100 >= update_.description.losowosc_zranienia) return false;
      // With both wound operations usable, a second roll's low bit picks one; otherwise the usable
      // one is taken.
      const bool take_b = a && b ? (next_random(update_.world) & 1) != 0 : b;
      chosen = static_cast<std::uint32_t>(take_b ? wound_b : wound_a);
    }
    if (update_.description.standardowe_odglosy != 0) {
      play_wound_sound(*update_.resources.sound_descriptions, update_.world, update_.actor.sound_slots);
    }
    return choose(chosen);
  }

  bool on_alert(const SteeringPart& rules, const RuleFacts& facts) {
    ActorState& actor = update_.actor;
    const std::int32_t operation = rules.gracz_widoczny.values[2];
    if (rules.gracz_widoczny.present == 0 || !usable_operation(operation, facts.operation_count) ||
        actor.alerted != 1) {
      return false;
    }
    // alarm_raised is set together with alerted in latch_alert; only then does the actor shout and
    // wake nearby actors.
    if (actor.alarm_raised == 1) {
      if (update_.description.automatyczny_alarm != 0) {
        alert_actors_near(update_.world.entity_boxes, update_.world.actors, actor.position);
      }
      if (update_.description.standardowe_odglosy != 0) {
        play_shout(*update_.resources.sound_descriptions, update_.world, actor.sound_slots);
      }
    }
    return choose(static_cast<std::uint32_t>(operation));
  }

  bool in_range(const SteeringPart& rules, const RuleFacts& facts) {
    const auto& [period, unused, operation] = rules.w_zasiegu_strzalu_a.values;
    if (rules.w_zasiegu_strzalu_a.present == 0 || !facts.ready || !period_due(facts.ticks, period) ||
        !update_.actor.last_seen) {
      return false;
    }
    const auto reach = static_cast<float>(update_.description.kontakt_bezposredni);
    // Squared distances are compared to avoid a square root; kontakt_bezposredni 100 admits last
    // seen positions up to 100 units away.
    return facts.distance_squared <= reach * reach && choose(operation);
  }

  bool on_period(const SteeringPart& rules, const RuleFacts& facts) {
    const auto& [period, unused, operation] = rules.w_zasiegu_strzalu_b.values;
    // Needs only readiness and the period, with no distance test.
    return rules.w_zasiegu_strzalu_b.present != 0 && facts.ready && period_due(facts.ticks, period) &&
           choose(operation);
  }

  bool at_good_distance(const SteeringPart& rules, const RuleFacts& facts) {
    const auto& [tick, operation, chance] = rules.dogodna_pozycja.values;
    if (rules.dogodna_pozycja.present == 0 || !facts.ready || facts.ticks != tick || !update_.actor.last_seen) {
      return false;
    }
    // In f32 before anything is subtracted, so that a distance of 0 does not wrap around.
    const auto keep = static_cast<float>(update_.description.trzymaj_dystans);
    // With keep 3 the band is 48..168 units (2 and 7 steps); with keep 0 or 2 the inner edge stays
    // at one step, 24 units.
    const float outer = (keep + 4) * kDistanceStep;
    const float inner = keep - 1 > 1.0f ? (keep - 1) * kDistanceStep : kDistanceStep;
    if (!(inner * inner <= facts.distance_squared && facts.distance_squared <= outer * outer)) return false;
    // chance counts out of 10: chance 3 passes on rolls 0..2.
    return next_random(update_.world) % 10 < chance && choose(operation);
  }

  bool on_change(const SteeringPart& rules, const RuleFacts& facts) {
    const auto& [unused, tick, with_ammunition, without] = rules.przemiana.values;
    if (rules.przemiana.present == 0 || facts.ticks != tick) return false;
    return choose(update_.actor.ammunition != 0 ? with_ammunition : without);
  }

  bool player_in_view(const SteeringPart& rules, const RuleFacts& facts) {
    const auto& [tick, operation] = rules.w_zasiegu_widocznosci.values;
    return rules.w_zasiegu_widocznosci.present != 0 && facts.ticks == tick && update_.actor.target == kPlayerOwner &&
           update_.actor.sees_target == 1 && choose(operation);
  }

  bool by_chance(const SteeringPart& rules, const RuleFacts& facts) {
    const auto& [tick, chance_1, operation_1, chance_2, operation_2] = rules.losowosc.values;
    if (rules.losowosc.present == 0 || facts.ticks != static_cast<std::uint32_t>(tick)) return false;
    // The test uses <=, so chance 0 still passes on roll 0 and 99 always passes; if the first test
    // fails, a fresh roll is drawn for the second.
    if (operation_1 >= 0 && next_random(update_.world) % 100 <= static_cast<std::uint32_t>(chance_1)) {
      return choose(static_cast<std::uint32_t>(operation_1));
    }
    if (operation_2 >= 0 && next_random(update_.world) % 100 <= static_cast<std::uint32_t>(chance_2)) {
      return choose(static_cast<std::uint32_t>(operation_2));
    }
    return false;
  }

  bool on_timeout(const SteeringPart& rules, const RuleFacts& facts) {
    const auto& [tick, operation] = rules.timeout.values;
    // Unlike the exact-tick rules, this fires on every tick from `tick` on.
    return rules.timeout.present != 0 && facts.ticks >= tick && choose(operation);
  }

  void shot(const SteeringPart& rules, const RuleFacts& facts) {
    const ActorState& actor = update_.actor;
    const auto& values = rules.przedmiot.values;
    const std::int32_t tool = values[0];
    // values[4] is the firing tick, and the tool index must name a known tool.
    if (rules.przedmiot.present == 0 || facts.ticks != static_cast<std::uint32_t>(values[4]) ||
        actor.ammunition == 0 || tool < 0 || static_cast<std::size_t>(tool) >= update_.entities.tools.size() ||
        actor.sees_target != 1 || !actor.last_seen) {
      return;
    }
    shoot_at_target(update_);
  }

 private:
  ActorUpdate& update_;
};

bool target_lives(const WorldState& world, std::uint32_t target) {
  if (target == kPlayerOwner) return world.player.health != 0;
  return target < world.actors.size() && world.actors[target].active == 1 && world.actors[target].health != 0;
}

}  // namespace

bool period_due(std::uint32_t ticks, std::uint32_t period) {
  // The signed cast makes periods of 0 or above 2^31 never due, which also avoids a modulo by
  // zero.
  return static_cast<std::int32_t>(period) > 0 && ticks % period == 0;
}

void latch_alert(ActorUpdate& update) {
  ActorState& actor = update.actor;
  if (actor.sees_target == 1 && actor.alerted == 0) {
    actor.alerted = 1;
    actor.alarm_raised = 1;
  }
  // Recomputed every update, so a target that dies or leaves is noticed even after it was seen.
  update.target_alive = target_lives(update.world, actor.target);
}

void apply_steering_rules(ActorUpdate& update) {
  const ActorOperation& operation = update.operation();
  if (operation.steering.present == 0) return;
  const SteeringPart& rules = operation.steering.part;
  const ActorState& actor = update.actor;
  RuleFacts facts;
  facts.ticks = actor.operation_ticks;
  facts.operation_count = static_cast<std::uint32_t>(update.description.operations.size());
  facts.ready = actor.ammunition != 0 && actor.sees_target == 1 && update.target_alive;
  // Without a last seen position the distance stays 0; the distance rules test last_seen
  // themselves.
  if (actor.last_seen) {
    const Vec3 d = vector_math::sub(actor.position, *actor.last_seen);
    facts.distance_squared = vector_math::dot(d, d);
  }
  RuleRun run(update);
  // Short-circuit evaluation sets the priority, and rules after the one that fires draw no random
  // numbers, so the random sequence follows this order.
  if (run.on_hit(rules, facts) || run.on_alert(rules, facts) || run.in_range(rules, facts) ||
      run.on_period(rules, facts) || run.at_good_distance(rules, facts) || run.on_change(rules, facts) ||
      run.player_in_view(rules, facts) || run.by_chance(rules, facts) || run.on_timeout(rules, facts)) {
    return;
  }
  run.shot(rules, facts);
}

}  // namespace vb
