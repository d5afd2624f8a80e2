/*
 * Defines the combat, shooting and directional-shot stage hooks with empty bodies.
 */
#include "world/actor_stage_hooks.h"

namespace vb {

void position_for_combat(ActorUpdate&, bool) {}

void shoot_at_target(ActorUpdate&) {}

void fire_directional_shot(ActorUpdate&, const DirectionalShotPart&) {}

}  // namespace vb
