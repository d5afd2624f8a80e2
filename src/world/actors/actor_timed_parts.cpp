/*
 * Runs the time-driven parts of the actor's current operation once per update, in a fixed order:
 * enemy contact, facing choice, directional shot, alarm, alive check, stopwatch, rotation, supply
 * emission and fuel explosion. Several parts write update.next_operation. Because they run in
 * sequence, a later part overwrites an earlier choice, except object rotation, which only fills an
 * empty one. Timing comes from the operation tick count, matched either exactly or by period.
 */
#include "common/f32_math.h"
#include "world/actors/actor_stage_hooks.h"
#include "world/effects/sound_events.h"
#include "world/entity_boxes.h"

namespace vb {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kFacingWrap = 2.8274333f;     // 0.9 of a half turn
constexpr float kRotationStep = -0.0061359233f;  // a 1024th of a turn, clockwise
constexpr std::uint32_t kAlarmSoundLimit = 255;

// Whether an actor's box touches `box` grown by one unit on every side.
bool enemy_touches(const WorldState& world, const Box3& box) {
  for (const EntityBox& other : world.entity_boxes) {
    // Only boxes not owned by the player count; the comparisons are strict, so a box exactly one
    // unit away does not touch.
    if (other.owner == kPlayerOwner) continue;
    if (other.min[0] < box.max_x + 1 && other.max[0] > box.min_x - 1 && other.min[1] < box.max_y + 1 &&
        other.max[1] > box.min_y - 1 && other.min[2] < box.max_z + 1 && other.max[2] > box.min_z - 1) {
      return true;
    }
  }
  return false;
}

void choose_by_facing(ActorUpdate& update, const TurnToShotPart& part) {
  const ActorState& actor = update.actor;
  if (!actor.last_seen) return;
  // The bearing to the last seen position uses the same convention as yaw, with forward along +y:
  // atan2(-dx, dy).
  const float a = f32_atan2(-((*actor.last_seen)[0] - actor.position[0]), (*actor.last_seen)[1] - actor.position[1]);
  // d is yaw minus the bearing, wrapped into [0, 2π) and shifted below kFacingWrap; yaw 0.1 and
  // bearing 6.2 give d ≈ 0.183.
  float d = f32_fmod(f32_fmod(actor.yaw - a, kTwoPi) + kTwoPi, kTwoPi);
  if (d > kFacingWrap) d -= kTwoPi;
  // minkat counts 1024ths of a turn; minkat 16 gives about 0.098 rad.
  const float tolerance = static_cast<float>(part.minkat) * (kTwoPi / 1024.0f);
  const std::int32_t chosen = f32_abs(d) <= tolerance ? part.nowa_opl : part.nowa_opp;
  // Negative, current or out-of-range choices leave next_operation unchanged.
  if (chosen >= 0 && static_cast<std::uint32_t>(chosen) != actor.operation &&
      static_cast<std::uint32_t>(chosen) < update.description.operations.size()) {
    update.next_operation = static_cast<std::uint32_t>(chosen);
  }
}

// Unmasks the player the actor hunts and sounds the alarm.
void raise_area_alarm(ActorUpdate& update, const AreaAlarmPart& part) {
  PlayerState& player = update.world.player;
  if (update.actor.target == kPlayerOwner && player.camouflage_on != 0) {
    // The alarm also empties the player's niewidzialnosc count.
    player.inventory[static_cast<std::size_t>(ToolType::niewidzialnosc)] = 0;
    player.camouflage_on = 0;
  }
  const auto sound = static_cast<std::uint32_t>(part.odglos);
  // Sounds 0..254 play; any larger value, including a negative odglos after the unsigned cast,
  // stays silent.
  if (sound <= kAlarmSoundLimit - 1) start_sound_on_slots(static_cast<std::uint8_t>(sound), update.actor.sound_slots);
}

}  // namespace

void run_timed_operation_parts(ActorUpdate& update) {
  const ActorOperation& operation = update.operation();
  ActorState& actor = update.actor;
  const std::uint32_t t = actor.operation_ticks;

  if (operation.enemy_collision.present != 0 && !update.world.entity_boxes.empty()) {
    const std::optional<Box3> box = operation_geometry(actor.position, actor.yaw, operation);
    if (box && enemy_touches(update.world, *box)) update.next_operation = operation.enemy_collision.part.nowa_op;
  }
  if (operation.turn_to_shot.present != 0) choose_by_facing(update, operation.turn_to_shot.part);
  if (operation.directional_shot.present != 0) fire_directional_shot(update, operation.directional_shot.part);
  if (operation.area_alarm.present != 0 && t == operation.area_alarm.part.czas) {
    raise_area_alarm(update, operation.area_alarm.part);
  }
  if (operation.if_alive.present != 0) {
    const IfAlivePart& part = operation.if_alive.part;
    // czas 0 switches the check off.
    if (part.czas != 0 && t == part.czas) {
      update.next_operation = actor.health != 0 ? part.nowa_op_alive : part.nowa_op_otherwise;
    }
  }
  if (operation.stopwatch.present != 0) {
    const StopwatchPart& part = operation.stopwatch.part;
    // Fires every czas ticks, tick 0 included; czas 0 disables it and avoids a modulo by zero.
    if (part.czas != 0 && t % part.czas == 0) update.next_operation = part.nowa_op;
  }
  if (operation.object_rotation.present != 0) {
    const ObjectRotationPart& part = operation.object_rotation.part;
    // Yaw is set outright, not accumulated: rotacja 2 at tick 100 gives 2 × -0.0061359 × 100 ≈
    // -1.227 rad.
    actor.yaw = static_cast<float>(part.rotacja) * kRotationStep * static_cast<float>(t);
    if (update.next_operation == kNoIndex && t == part.czas) update.next_operation = part.nowa_op;
  }
  if (operation.supply_emission.present != 0) emit_supplies(update, operation.supply_emission.part);
  if (operation.petrol_explosion.present != 0) explode_fuel(update, operation.petrol_explosion.part);
}

}  // namespace vb
