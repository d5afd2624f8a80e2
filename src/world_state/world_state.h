#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world_state/actor_state.h"
#include "world_state/creatures.h"
#include "world_state/disabled_polygon_mask.h"
#include "world_state/effect_records.h"
#include "world_state/entity_box.h"
#include "world_state/impact_record.h"
#include "world_state/marks.h"
#include "world_state/moving_object.h"
#include "world_state/player_state.h"
#include "world_state/projectile.h"
#include "world_state/record_fields.h"
#include "world_state/sound_slot.h"
#include "world_state/world_codes.h"
#include "world_state/world_message.h"

namespace vb {

// The last shout of any actor.
struct ShoutState {
  std::uint32_t tick = 0;
  std::uint32_t sound = kNoIndex;

  friend bool operator==(const ShoutState&, const ShoutState&) = default;
};

template <FieldsOf<ShoutState> R, class Visit>
void visit_fields(R& s, Visit&& visit) {
  visit(s.tick);
  visit(s.sound);
}

// The whole simulated state of one running map: a plain value holding indices only, so that
// several states can be kept and copied into one another. The defaults are those of a new map.
struct WorldState {
  std::uint32_t skill = 0;  // 0..3
  std::uint32_t tick = kFirstTick;
  std::uint32_t random_state = 0;
  PlayerState player;
  ProjectilePool projectiles;
  std::vector<ActorState> actors;  // one per placement, then the emitted ones; never removed
  std::vector<ActorRoute> actor_routes;
  std::vector<EntityBox> entity_boxes;
  std::vector<ImpactRecord> hits;  // this tick's impacts, emptied by their resolution
  SmokeEmitterPool smoke_emitters;
  SmokePuffPool smoke_puffs;
  BrokenSurfacePool broken_surfaces;
  FlamePool flames;
  FlashLightPool flash_lights;
  MuzzleFlashPool muzzle_flashes;
  SparkPool sparks;
  ImpactPuffPool impact_puffs;
  DebrisPool debris;
  StuckEffectPool stuck_effects;
  SwirlPuffPool swirl_puffs;
  TrailPuffPool trail_puffs;
  BubblePool bubbles;
  DropletPool droplets;
  RipplePool ripples;
  BloodDropPool blood_drops;
  ExplosionPool explosions;
  PerchedEntityPool birds;
  RoamingEntityPool rats;
  WallMarkRing wall_marks;
  FootprintRing footprints;
  WallMarkRing blood_marks;
  std::uint32_t message_count = 0;  // messages ever posted
  std::array<WorldMessage, kMessageCount> messages{};
  ShoutState shout_state;
  SoundEventRing sound_events;
  std::vector<MovingObjectState> moving_objects;  // parallel to moving_object_boxes
  std::vector<MovingObjectBox> moving_object_boxes;
  DisabledPolygonMask disabled_polygons;
  std::uint32_t sky_shots = 0;
  std::uint32_t scare_mask = 0;        // bit i % 32: trigger box i has been set off
  std::uint32_t next_map_request = 0;  // 0 = none
  std::uint8_t game_end_flag = 0;

  friend bool operator==(const WorldState&, const WorldState&) = default;
};

template <FieldsOf<WorldState> R, class Visit>
void visit_fields(R& w, Visit&& visit) {
  visit(w.skill);
  visit(w.tick);
  visit(w.random_state);
  visit(w.player);
  visit(w.projectiles);
  visit(w.actors);
  visit(w.actor_routes);
  visit(w.entity_boxes);
  visit(w.hits);
  visit(w.smoke_emitters);
  visit(w.smoke_puffs);
  visit(w.broken_surfaces);
  visit(w.flames);
  visit(w.flash_lights);
  visit(w.muzzle_flashes);
  visit(w.sparks);
  visit(w.impact_puffs);
  visit(w.debris);
  visit(w.stuck_effects);
  visit(w.swirl_puffs);
  visit(w.trail_puffs);
  visit(w.bubbles);
  visit(w.droplets);
  visit(w.ripples);
  visit(w.blood_drops);
  visit(w.explosions);
  visit(w.birds);
  visit(w.rats);
  visit(w.wall_marks);
  visit(w.footprints);
  visit(w.blood_marks);
  visit(w.message_count);
  visit(w.messages);
  visit(w.shout_state);
  visit(w.sound_events);
  visit(w.moving_objects);
  visit(w.moving_object_boxes);
  visit(w.disabled_polygons);
  visit(w.sky_shots);
  visit(w.scare_mask);
  visit(w.next_map_request);
  visit(w.game_end_flag);
}

// The empty world a level start fills in: no actors, boxes, moving objects, pooled objects or
// messages, at the first tick with the generator at 0.
WorldState make_level_world_state(std::uint32_t skill);

}  // namespace vb
