#include "world/actor_stage_hooks.h"

namespace vb {

void position_for_combat(ActorUpdate&, bool) {}

void pick_up_item(ActorUpdate&) {}

void shoot_at_target(ActorUpdate&) {}

void run_timed_operation_parts(ActorUpdate&) {}

void emit_actor_smoke(ActorUpdate&) {}

bool change_actor_operation(ActorUpdate&) { return false; }

void step_animation_frames(ActorUpdate&) {}

}  // namespace vb
