#pragma once

#include "world/actors/actor_update.h"

namespace vb {

// The stages of the actor update that fight, act out the operation parts and animate, each
// called at its place in the update.

// Fight or flee: picks a goal node and route for an alerted actor that knows where its target
// was; `large` tells whether the actor keeps to large nodes this tick.
void position_for_combat(ActorUpdate& update, bool large);

// Takes the item the actor walks to once their boxes touch.
void pick_up_item(ActorUpdate& update);

// The aimed shot of the steering block's "przedmiot" line, when its rule lets the actor fire.
void shoot_at_target(ActorUpdate& update);

// The timed parts of the operation (enemy collision, turn to shoot, directional shot, area
// alarm, alive check, stopwatch, rotation, emission, explosion); they may replace
// `next_operation`.
void run_timed_operation_parts(ActorUpdate& update);

// The parts the timed stage carries out at their place: the shot straight ahead of
// "strzal_kierunkowy", the new actor of "emisja_zapasow" and the blast of "wybuch_benzyny".
void fire_directional_shot(ActorUpdate& update, const DirectionalShotPart& part);
void emit_supplies(ActorUpdate& update, const SupplyEmissionPart& part);
void explode_fuel(ActorUpdate& update, const PetrolExplosionPart& part);

// The operation's smoke emitters and puffs.
void emit_actor_smoke(ActorUpdate& update);

// Carries out `next_operation`; true when the actor left the world (a number beyond its
// operations), in which case the update ends at once.
bool change_actor_operation(ActorUpdate& update);

// The frames the actor is drawn with this tick.
void step_animation_frames(ActorUpdate& update);

}  // namespace vb
