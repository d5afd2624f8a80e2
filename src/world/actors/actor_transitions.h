#pragma once

#include "world/actors/actor_update.h"

namespace vb {

// Before the rules, every tick: the actor that sees its target for the first time becomes
// alerted and raises the alarm; and whether its target (the player or an active actor) lives.
void latch_alert(ActorUpdate& update);

// The rules of the operation's steering block, in their fixed order: hit, alerted, in
// shooting range (by distance, then by period), at a good distance, ammunition, target in
// view, chance, timeout; the first that fires with an operation other than -1 chooses
// `next_operation`. When none does, the block's shot may go off.
void apply_steering_rules(ActorUpdate& update);

// Whether a shot rule's period comes due on `ticks`: on its multiples, and never for a period
// that is not positive as a signed number. The picture's foresight asks the same.
bool period_due(std::uint32_t ticks, std::uint32_t period);

}  // namespace vb
