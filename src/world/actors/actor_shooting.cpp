#include <algorithm>

#include "common/f32_math.h"
#include "level/level_polygons.h"
#include "world/actors/actor_stage_hooks.h"
#include "world/actors/noise_alarm.h"
#include "world/effects/effect_pools.h"
#include "world/effects/sound_events.h"
#include "world/entity_boxes.h"
#include "world/weapons/weapon_shot.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr std::uint32_t kSilentProjectile = 4;
constexpr std::uint32_t kFuseProjectile = 3;
constexpr std::uint32_t kLightFallingProjectile = 8;
constexpr float kShotHearingSquared = 65536.0f;  // 256 units
constexpr float kSlowestFlight = 0.01f;
constexpr float kPlayerHeight = 64.0f;
constexpr float kCrouchDrop = 32.5f;

// The muzzle at offset (across, along the facing, down) from an actor at `position`.
Vec3 muzzle_point(const Vec3& position, float yaw, const Vec3& offset) {
  const float s = f32_sin(yaw);
  const float c = f32_cos(yaw);
  return Vec3{position[0] + offset[0] * c - offset[1] * s, position[1] + offset[0] * s + offset[1] * c,
              position[2] + offset[2]};
}

// What every actor shot leaves in the pools: the projectile, the muzzle flash (earlier ones of
// the actor stay) and the flash light (the actor's earlier one goes out). A full pool drops
// only its own record.
void launch_actor_projectile(WorldState& world, const ToolDescription& tool, std::uint32_t tool_index,
                             std::uint32_t owner, const Vec3& muzzle, const Vec3& offset, const Vec3& direction) {
  const auto speed = static_cast<float>(tool.predkosc);
  allocate_pool_slot(world.projectiles, Projectile{tool_index, owner, 0, muzzle, vector_math::scale(direction, speed)});
  if (tool.pierwszy_blik >= 0) {
    allocate_pool_slot(world.muzzle_flashes,
                       MuzzleFlash{static_cast<std::uint32_t>(tool.pierwszy_blik), owner, offset, speed, 0});
  }
  if (tool.blysk_startowy[1] != 0) {
    free_owned_records(world.flash_lights, owner);
    allocate_pool_slot(world.flash_lights,
                       FlashLight{owner, offset, static_cast<float>(tool.blysk_startowy[1]), tool.blysk_startowy[0], 0});
  }
}

// Where the shooter aims: the middle of the player's box at his last seen feet, or the box
// centre of an actor target in its current operation; else the last seen point itself.
Vec3 aim_point(const ActorUpdate& update, const Vec3& seen) {
  const WorldState& world = update.world;
  const std::uint32_t target = update.actor.target;
  Vec3 aim = seen;
  if (target == kPlayerOwner) {
    const PlayerFootprint footprint = player_footprint(update.entities);
    aim[0] += footprint.centre_x;
    aim[1] += footprint.centre_y;
    aim[2] += (world.player.crouch * kCrouchDrop - kPlayerHeight) * 0.5f;
    return aim;
  }
  if (target >= world.actors.size()) return aim;
  const ActorState& other = world.actors[target];
  if (other.active != 1 || other.description >= update.entities.actors.size()) return aim;
  const ActorDescription& description = update.entities.actors[other.description];
  if (other.operation >= description.operations.size()) return aim;
  const AnimationPart& box = description.operations[other.operation].animation;
  aim[0] += static_cast<float>(box.add_x);
  aim[1] += static_cast<float>(box.add_y);
  aim[2] += static_cast<float>(box.add_z);
  return aim;
}

// Projectiles that fall in flight are aimed higher, by the drop over the estimated flight time
// with a random share of 0.6 to 0.9 of it, at most by the horizontal distance.
void lift_for_fall(WorldState& world, const ToolDescription& tool, const Vec3& muzzle, Vec3& aim) {
  if (tool.model_pocisku != kFuseProjectile && tool.model_pocisku != kLightFallingProjectile) return;
  const float dx = muzzle[0] - aim[0];
  const float dy = muzzle[1] - aim[1];
  const float h = f32_sqrt(dx * dx + dy * dy);
  const float v = std::max(static_cast<float>(tool.predkosc), kSlowestFlight);
  const float tau = h / v;
  const float g = tool.model_pocisku == kFuseProjectile ? 0.69f : 0.23f;
  const float f = 0.6f + static_cast<float>(next_random(world)) * 9.155553e-06f;
  aim[2] += std::max(-h, std::min(h, -(f * g * (tau * tau))));
}

}  // namespace

void shoot_at_target(ActorUpdate& update) {
  ActorState& actor = update.actor;
  WorldState& world = update.world;
  const auto& line = update.operation().steering.part.przedmiot.values;
  const auto tool_index = static_cast<std::uint32_t>(line[0]);
  const ToolDescription& tool = update.entities.tools[tool_index];
  const Vec3 offset{static_cast<float>(line[1]), static_cast<float>(line[2]), static_cast<float>(line[3])};
  const Vec3 muzzle = muzzle_point(actor.position, actor.yaw, offset);

  Vec3 aim = aim_point(update, *actor.last_seen);
  lift_for_fall(world, tool, muzzle, aim);
  const GameParams& params = *update.resources.game_params;
  // A skill from a damaged save scatters nothing rather than reading beyond the table.
  const std::uint32_t scatter = world.skill < params.rozrzut_pociskow.size() ? params.rozrzut_pociskow[world.skill] : 0;
  const float spread = static_cast<float>(tool.celnosc_broni_wrogow) * static_cast<float>(scatter) *
                       update.description.celnosc * 0.00015f;
  const Vec3 direction = random_cone_direction(world.random_state, spread, vector_math::sub(aim, muzzle));

  launch_actor_projectile(world, tool, tool_index, update.index, muzzle, offset, direction);
  actor.ammunition -= 1;
  if (update.description.standardowe_odglosy != 0) {
    play_sound_on_channel(static_cast<std::uint32_t>(tool.odglos), actor.sound_slots, kEventSoundLimit);
  }
  if (tool.model_pocisku == kSilentProjectile) return;
  alert_actors_within(world, muzzle, kShotHearingSquared);
  trigger_proximity_sounds(*update.resources.sound_descriptions, level_trigger_boxes(update.level), world.scare_mask,
                           world.sound_events, muzzle);
}

void fire_directional_shot(ActorUpdate& update, const DirectionalShotPart& part) {
  ActorState& actor = update.actor;
  if (actor.operation_ticks != part.czas || !update.target_alive || part.przedmiot >= update.entities.tools.size()) {
    return;
  }
  const ToolDescription& tool = update.entities.tools[part.przedmiot];
  const Vec3 offset{static_cast<float>(part.wspx), static_cast<float>(part.wspy), static_cast<float>(part.wspz)};
  const Vec3 muzzle = muzzle_point(actor.position, actor.yaw, offset);
  const Vec3 facing{-f32_sin(actor.yaw), f32_cos(actor.yaw), 0};
  const Vec3 direction =
      random_cone_direction(update.world.random_state, static_cast<float>(tool.celnosc_broni_wrogow), facing);
  launch_actor_projectile(update.world, tool, part.przedmiot, update.index, muzzle, offset, direction);
  play_sound_on_channel(static_cast<std::uint32_t>(tool.odglos), actor.sound_slots, kEventSoundLimit);
}

}  // namespace vb
