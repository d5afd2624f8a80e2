/*
 * Spawns the smoke of the actor's current operation. Each emitter adds a swirl puff at its fixed
 * offset whenever its period divides the operation tick count. The single puff part starts one
 * smoke emitter on its exact tick, at an offset turned by the actor's yaw.
 */
#include "common/f32_math.h"
#include "world/actors/actor_stage_hooks.h"

namespace vb {

void emit_actor_smoke(ActorUpdate& update) {
  const ActorOperation& operation = update.operation();
  const ActorState& actor = update.actor;
  WorldState& world = update.world;
  const std::uint32_t t = actor.operation_ticks;
  for (const SmokeEmitter& emitter : operation.smoke_emitters) {
    // A zero period switches the emitter off and keeps the modulo from dividing by zero; period 4
    // fires at ticks 0, 4, 8 and so on.
    if (emitter.and_czas == 0 || t % emitter.and_czas != 0) continue;
    const Vec3 at{actor.position[0] + static_cast<float>(emitter.poz_x), actor.position[1] + static_cast<float>(emitter.poz_y),
                  actor.position[2] + static_cast<float>(emitter.poz_z)};
    const Vec3 velocity{static_cast<float>(emitter.predkosc_x), static_cast<float>(emitter.predkosc_y),
                        static_cast<float>(emitter.predkosc_z)};
    allocate_pool_slot(world.swirl_puffs, SwirlPuff{emitter.model_dymu, at, at, velocity, t / emitter.and_czas, 0});
  }
  if (operation.smoke_puff.present == 0) return;
  const SmokePuffPart& puff = operation.smoke_puff.part;
  if (t != puff.czas || puff.delta == 0) return;
  const float s = f32_sin(actor.yaw);
  const float c = f32_cos(actor.yaw);
  const auto x = static_cast<float>(puff.wspx);
  const auto y = static_cast<float>(puff.wspy);
  // The x, y offset is rotated by yaw, and the new emitter points along (-sin, cos), which is +y
  // at yaw 0.
  const Vec3 at{actor.position[0] + x * c - y * s, actor.position[1] + x * s + y * c,
                actor.position[2] + static_cast<float>(puff.wspz)};
  allocate_pool_slot(world.smoke_emitters, SmokeEmitterState{at, Vec3{-s, c, 0}, 0});
}

}  // namespace vb
