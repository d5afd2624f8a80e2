/*
 * Resolves the impact records of this tick one after another. For each record it applies the
 * direct effect on the victim, then a blast over nearby entity boxes, then surface effects and
 * sounds, then the alarm of nearby actors and animals. Each record sees actor states that earlier
 * records of the same tick have already changed. Blast damage takes one random draw per box
 * reached, so both record order and box order fix the outcome. The helpers share only the world
 * state passed in.
 */
#include "world/weapons/impact_resolution.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "level/level_polygons.h"
#include "world/actors/noise_alarm.h"
#include "world/effects/impact_effects.h"
#include "world/effects/sound_events.h"
#include "world/entity_boxes.h"
#include "world/surface_lookup.h"
#include "world/weapons/damage.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

using namespace vector_math;

constexpr std::uint32_t kMaxSoundShare = 6;

ActorState* active_actor(WorldState& world, std::uint32_t code) {
  // Null for codes beyond the actor list and for actors that are not active, so callers can pass
  // any owner code.
  if (code >= world.actors.size() || world.actors[code].active != 1) return nullptr;
  return &world.actors[code];
}

// An ordinary actor hit by another leaves it be; an actor under mind control and the actors it
// shoots turn on each other; every actor turns on the player.
void remember_shooter(WorldState& world, ActorState& victim, std::uint32_t shooter) {
  const ActorState* by = active_actor(world, shooter);
  const bool shooter_alive = by && by->health != 0;
  const bool shooter_controlled = by && by->control_ticks != 0;
  const bool retarget = victim.control_ticks != 0 ? shooter_alive && !shooter_controlled
                                                  : shooter == kPlayerOwner || (shooter_alive && shooter_controlled);
  // The last sighting is cleared only when the target really changes, so repeated hits from the
  // same shooter keep it.
  if (!retarget || victim.target == shooter) return;
  victim.target = shooter;
  victim.last_seen.reset();
}

void set_on_fire(WorldState& world, const ImpactRecord& impact) {
  Vec3 position{};
  float yaw = 0;
  if (impact.hit_owner == kPlayerOwner) {
    position = world.player.position;
    yaw = world.player.yaw;
  } else if (const ActorState* actor = active_actor(world, impact.hit_owner)) {
    position = actor->position;
    yaw = actor->yaw;
  } else {
    return;
  }
  const Vec3 d = sub(impact.point, position);
  const float c = f32_cos(yaw);
  const float s = f32_sin(yaw);
  // The offset is turned into the victim's frame by rotating it through minus the yaw: at yaw 0 it
  // is unchanged, and at a quarter turn (x, y) becomes (y, -x).
  allocate_pool_slot(world.flames, Flame{impact.hit_owner, 0, {d[0] * c + d[1] * s, d[1] * c - d[0] * s, d[2]}});
}

void strike_victim(const GameResources& resources, WorldState& world, const ImpactRecord& impact,
                   const ToolDescription& tool) {
  if (tool.bron_mind_control == 1) {
    if (ActorState* actor = active_actor(world, impact.hit_owner)) {
      // Control time is raised to the tool's strength and is never shortened by a weaker hit.
      actor->control_ticks = std::max(actor->control_ticks, tool.sila_razenia);
      actor->alerted = 1;
    }
  } else if (tool.pole_razenia_pocisku == 0) {
    apply_damage(*resources.sound_descriptions, world.actors, world.player, impact.hit_owner, tool.sila_razenia);
    // apply_damage leaves `active` as it is, so a killed actor still records its shooter.
    if (ActorState* actor = active_actor(world, impact.hit_owner)) remember_shooter(world, *actor, impact.shooter);
  }
  if (tool.napalm == 1) set_on_fire(world, impact);
}

// Every entity box within the radius takes the more damage the nearer its surface; one draw per
// box reached, in box order.
void blast(const GameResources& resources, WorldState& world, const ImpactRecord& impact, const ToolDescription& tool) {
  const auto radius = static_cast<float>(tool.pole_razenia_pocisku);
  const auto strength = static_cast<float>(tool.sila_razenia);
  for (std::size_t b = 0; b < world.entity_boxes.size(); ++b) {
    const EntityBox box = world.entity_boxes[b];
    const Vec3 centre = box_centre(entity_box_bounds(box));
    const Vec3 extent = sub(box.max, box.min);
    const float inner = std::min({extent[0], extent[1], extent[2]}) / 2.0f;
    const Vec3 d = sub(centre, impact.point);
    const float distance = std::max(f32_sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - inner, 0.0f);
    if (!(distance < radius)) continue;
    const float amount =
        (1.0f - distance / radius) * strength + static_cast<float>(next_random(world)) / 32768.0f;
    apply_damage(*resources.sound_descriptions, world.actors, world.player, box.owner, saturating_f32_to_u32(amount));
  }
}

void sound_impact(const GameResources& resources, const LoadedLevel& level, WorldState& world,
                  const ImpactRecord& impact, const ToolDescription& tool) {
  const LevelPolygons map = level_polygons(level);
  if (impact.map_object < map.map_objects.size() && impact.polygon < map.polygons.size()) {
    const auto surface = static_cast<std::uint32_t>(lookup_surface(resources, level, impact.polygon).kolizja_mur[1]);
    if (tool.kolizja_mur == 0 && surface < kEventSoundLimit) {
      const auto shares = static_cast<std::uint32_t>(
          std::clamp<std::size_t>(tool.shots.size(), 1, kMaxSoundShare));
      emit_sound_event(world.sound_events, static_cast<std::uint8_t>(surface),
                       static_cast<std::uint8_t>(255 / shares), impact.point);
    }
  } else if (impact.hit_owner != kNoIndex && static_cast<std::uint32_t>(tool.hitobkt) < kEventSoundLimit) {
    emit_sound_event(world.sound_events, static_cast<std::uint8_t>(tool.hitobkt), 255, impact.point);
  }
  const auto explosion =
      static_cast<std::uint32_t>(resources.sound_descriptions->role(SoundRole::silna_eksplozja_standard));
  // Blast tools add the explosion sound on top. Sound indices at or above kEventSoundLimit are
  // skipped, and events carry the index as a byte.
  if (tool.pole_razenia_pocisku != 0 && explosion < kEventSoundLimit) {
    emit_sound_event(world.sound_events, static_cast<std::uint8_t>(explosion), 255, impact.point);
  }
}

}  // namespace

std::uint32_t impact_class(const EntitiesDescription& entities, const WorldState& world, const ImpactRecord& impact) {
  if (impact.hit_owner == kNoIndex) return 0;
  if (impact.hit_owner == kPlayerOwner) return 2;
  if (impact.hit_owner >= world.actors.size()) return 1;
  const ActorState& actor = world.actors[impact.hit_owner];
  // An actor slot that is inactive or names a missing description counts as class 1.
  if (actor.active != 1 || actor.description >= entities.actors.size()) return 1;
  return entities.actors[actor.description].flags != 0 ? 2 : 1;
}

void resolve_impacts(const GameResources& resources, const LoadedLevel& level, WorldState& world) {
  // level.entities must be set.
  const EntitiesDescription& entities = *level.entities;
  for (std::size_t i = 0; i < world.hits.size(); ++i) {
    const ImpactRecord impact = world.hits[i];
    if (impact.tool >= entities.tools.size()) continue;
    const ToolDescription& tool = entities.tools[impact.tool];
    if (impact.hit_owner != kNoIndex) strike_victim(resources, world, impact, tool);
    // A blast tool whose mind-control value has bit 0 set skips the blast.
    if (tool.pole_razenia_pocisku != 0 && (tool.bron_mind_control & 1) == 0) blast(resources, world, impact, tool);
    apply_impact_effects(resources, level, world, impact, tool, impact_class(entities, world, impact));
    sound_impact(resources, level, world, impact, tool);
    alert_actors_near(world, impact.point);
    trigger_proximity_sounds(*resources.sound_descriptions, level_trigger_boxes(level), world.scare_mask,
                             world.sound_events, impact.point);
  }
  world.hits.clear();
}

}  // namespace vb
