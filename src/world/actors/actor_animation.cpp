/*
 * Picks, on each tick, the animation frame an actor shows and the frame it blends towards.
 * step_animation_frames maps the operation's tick count onto its range of half-frame positions,
 * and odd positions blend between two frames. On those ticks predicted_operation foresees which
 * rule part switches the operation on the next tick. The blend can then aim at the coming
 * operation's first frame, or hold still when the outcome depends on that next tick.
 */
#include "world/actors/actor_stage_hooks.h"
#include "world/actors/actor_transitions.h"

namespace vb {
namespace {

// The operation the rule parts would switch to on tick `next` of `operation`, as far as the
// picture needs to know; `hold` is set when a rule whose outcome only the next tick can tell is
// due, and the picture then stays on its frame.
std::uint32_t predicted_operation(const ActorUpdate& update, const ActorOperation& operation, std::uint32_t next,
                                  bool& hold) {
  const ActorState& actor = update.actor;
  // Each due part below overwrites the one before, so when several are due the last one checked
  // wins.
  std::uint32_t predicted = kNoOperation;
  if (operation.if_alive.present != 0) {
    const IfAlivePart& part = operation.if_alive.part;
    // A czas of 0 disables the rule; the branch is chosen from health as it is now.
    if (part.czas != 0 && next == part.czas) predicted = actor.health != 0 ? part.nowa_op_alive : part.nowa_op_otherwise;
  }
  if (operation.stopwatch.present != 0) {
    const StopwatchPart& part = operation.stopwatch.part;
    // This part fires on every multiple of czas: with czas 5 it fires at ticks 5, 10, 15 and so
    // on.
    if (part.czas != 0 && next % part.czas == 0) predicted = part.nowa_op;
  }
  if (operation.steering.present == 0) return predicted;
  const SteeringPart& rules = operation.steering.part;
  if (rules.timeout.present != 0 && next >= rules.timeout.values[0]) predicted = rules.timeout.values[1];
  if (rules.przemiana.present != 0 && next == rules.przemiana.values[1]) {
    predicted = actor.ammunition != 0 ? rules.przemiana.values[2] : rules.przemiana.values[3];
  }
  if (rules.w_zasiegu_widocznosci.present != 0 && next == rules.w_zasiegu_widocznosci.values[0]) {
    predicted = rules.w_zasiegu_widocznosci.values[1];
  }
  if (rules.w_zasiegu_strzalu_b.present != 0 && actor.ammunition != 0 && actor.sees_target == 1 &&
      update.target_alive && period_due(next, rules.w_zasiegu_strzalu_b.values[0])) {
    predicted = rules.w_zasiegu_strzalu_b.values[2];
  }
  hold = (rules.w_zasiegu_strzalu_a.present != 0 && period_due(next, rules.w_zasiegu_strzalu_a.values[0])) ||
         (rules.dogodna_pozycja.present != 0 && next == rules.dogodna_pozycja.values[0]) ||
         (rules.losowosc.present != 0 && next == static_cast<std::uint32_t>(rules.losowosc.values[0]));
  return predicted;
}

}  // namespace

void step_animation_frames(ActorUpdate& update) {
  ActorState& actor = update.actor;
  const ActorOperation& operation = update.operation();
  const std::uint32_t t = actor.operation_ticks;
  const std::uint32_t s = operation.animation.start;
  const std::uint32_t k = operation.animation.liczba_obr;
  actor.previous_frames = {actor.frame, actor.next_frame};

  // With 0 or 1 frames the picture rests on start >> 1 and does not blend.
  if (k <= 1) {
    actor.frame = actor.next_frame = s >> 1;
  } else {
    // Positions count half-frames: start 4, liczba_obr 6 and tick 9 give v 7, so frame 3 blends
    // towards 4.
    const std::uint32_t v = s + t % k;
    actor.frame = v >> 1;
    if ((v & 1) != 0) {
      actor.next_frame = (v + 1) >> 1;
      // The first tick of an operation carries on from where the blend of the last one went.
      if (t == 0) actor.frame = actor.previous_frames[1];
      // At the end of the cycle the blend wraps to the first frame: with start 4 and liczba_obr 6,
      // v 9 shows frame 4 blending to (4 + 1) >> 1 = 2.
      if (v + 1 >= s + k) actor.next_frame = (s + 1) >> 1;
      bool hold = false;
      const std::uint32_t next = predicted_operation(update, operation, t + 1, hold);
      if (hold) {
        actor.next_frame = actor.frame;
      } else if (next < update.description.operations.size()) {
        const AnimationPart& coming = update.description.operations[next].animation;
        // The coming operation's first blend target: start 5 with several frames gives (5 + 1) >>
        // 1 = 3, and a single frame gives 5 >> 1 = 2.
        actor.next_frame = (coming.start + (coming.liczba_obr > 1 ? 1u : 0u)) >> 1;
      }
    }
  }

  const AnimationPart& directional = operation.directional_animation;
  if (directional.liczba_obr != 0) {
    // Directional frames always blend to the next half-frame, with no wrap and no prediction.
    const std::uint32_t u = directional.start + t % directional.liczba_obr;
    actor.directional_frame = u >> 1;
    actor.directional_next_frame = (u + 1) >> 1;
  } else {
    actor.directional_frame = actor.directional_next_frame = 0;
  }
}

}  // namespace vb
