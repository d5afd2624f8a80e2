/*
 * Declares the plain records kept in the world's effect pools. Each record has a defaulted
 * equality and a visit_fields that passes every member, in declaration order, to a visitor. The
 * records hold only values plus owner, map-object, polygon or box codes, never pointers. The
 * aliases at the end fix each pool's record type and SlotPool capacity. Several pools share one
 * record type: Particle serves four pools and PointParticle serves two.
 */
#pragma once

#include <cstdint>

#include "world_state/record_fields.h"
#include "world_state/slot_pool.h"
#include "world_state/world_codes.h"

namespace vb {

// Records of the effect pools. Ages count ticks from 0; velocities are units per tick.

struct SmokeEmitterState {
  // Like every record here it is value-initialised, so a fresh slot starts at the origin with zero
  // direction and age 0.
  Vec3 position{};
  Vec3 direction{};  // velocity given to each puff it emits
  std::uint32_t age = 0;

  // Defaulted equality compares the members in turn with ==, so a record holding a NaN float
  // compares unequal even to itself.
  friend bool operator==(const SmokeEmitterState&, const SmokeEmitterState&) = default;
};

// No member is skipped, unlike ActorState, which stops after active. A member added to the struct
// and left out here is never visited.
template <FieldsOf<SmokeEmitterState> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.position);
  visit(r.direction);
  visit(r.age);
}

// Smoke puffs, sparks, droplets and blood drops.
struct Particle {
  // A change here alters smoke puffs, sparks, droplets and blood drops alike, since all four pools
  // use this record.
  Vec3 position{};
  Vec3 velocity{};
  std::uint32_t age = 0;

  friend bool operator==(const Particle&, const Particle&) = default;
};

template <FieldsOf<Particle> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.position);
  visit(r.velocity);
  visit(r.age);
}

struct BrokenSurface {
  Vec3 position{};
  // Kept as indices alongside the position, with no pointer into the level.
  std::uint32_t map_object = 0;
  std::uint32_t polygon = 0;
  std::uint32_t age = 0;

  friend bool operator==(const BrokenSurface&, const BrokenSurface&) = default;
};

template <FieldsOf<BrokenSurface> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.position);
  visit(r.map_object);
  visit(r.polygon);
  visit(r.age);
}

struct Flame {
  std::uint32_t owner = 0;  // actor index or kPlayerOwner
  std::uint32_t age = 0;
  Vec3 offset{};  // in the owner's turned frame

  friend bool operator==(const Flame&, const Flame&) = default;
};

template <FieldsOf<Flame> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.owner);
  visit(r.age);
  visit(r.offset);
}

struct FlashLight {
  std::uint32_t owner = 0;
  Vec3 offset{};
  float strength = 0;
  std::uint32_t colour = 0;
  std::uint32_t age = 0;

  friend bool operator==(const FlashLight&, const FlashLight&) = default;
};

template <FieldsOf<FlashLight> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.owner);
  visit(r.offset);
  visit(r.strength);
  visit(r.colour);
  visit(r.age);
}

struct MuzzleFlash {
  std::uint32_t light_id = 0;
  std::uint32_t owner = 0;
  Vec3 offset{};
  float projectile_speed = 0;
  std::uint32_t age = 0;

  friend bool operator==(const MuzzleFlash&, const MuzzleFlash&) = default;
};

template <FieldsOf<MuzzleFlash> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.light_id);
  visit(r.owner);
  visit(r.offset);
  visit(r.projectile_speed);
  visit(r.age);
}

struct ImpactPuff {
  std::uint8_t variant = 0;  // 0 or 1
  Vec3 position{};
  std::uint32_t age = 0;

  friend bool operator==(const ImpactPuff&, const ImpactPuff&) = default;
};

template <FieldsOf<ImpactPuff> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.variant);
  visit(r.position);
  visit(r.age);
}

struct Debris {
  Vec3 position{};
  Vec3 velocity{};
  std::uint32_t age = 0;
  // A byte rather than a bool, like the other flags of the world state.
  std::uint8_t flying = 0;  // 1 until it sticks

  friend bool operator==(const Debris&, const Debris&) = default;
};

template <FieldsOf<Debris> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.position);
  visit(r.velocity);
  visit(r.age);
  visit(r.flying);
}

// Rides on a moving map object: its position follows the box's centre.
struct StuckEffect {
  Vec3 position{};
  // Defaults to kNoIndex, so a fresh record refers to no box.
  std::uint32_t box_index = kNoIndex;  // into moving_object_boxes
  Vec3 offset{};                       // from the box centre
  std::uint32_t age = 0;

  friend bool operator==(const StuckEffect&, const StuckEffect&) = default;
};

template <FieldsOf<StuckEffect> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.position);
  visit(r.box_index);
  visit(r.offset);
  visit(r.age);
}

struct SwirlPuff {
  std::uint32_t creator_value = 0;
  Vec3 base{};
  Vec3 drawn{};
  Vec3 velocity{};
  std::uint32_t phase = 0;
  std::uint32_t age = 0;

  friend bool operator==(const SwirlPuff&, const SwirlPuff&) = default;
};

template <FieldsOf<SwirlPuff> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.creator_value);
  visit(r.base);
  visit(r.drawn);
  visit(r.velocity);
  visit(r.phase);
  visit(r.age);
}

struct TrailPuff {
  std::uint32_t kind = 0;  // 1 fast rising, 2 slow rising, other still
  Vec3 position{};
  std::uint32_t age = 0;

  friend bool operator==(const TrailPuff&, const TrailPuff&) = default;
};

template <FieldsOf<TrailPuff> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.kind);
  visit(r.position);
  visit(r.age);
}

// Bubbles and ripples.
struct PointParticle {
  // A change here reaches both the bubble pool and the ripple pool, which share this record.
  Vec3 position{};
  std::uint32_t age = 0;

  friend bool operator==(const PointParticle&, const PointParticle&) = default;
};

template <FieldsOf<PointParticle> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.position);
  visit(r.age);
}

struct Explosion {
  // Like the other records, the members are visited in exactly this order.
  Vec3 position{};
  float size = 0;
  std::uint32_t sprite_kind = 0;
  std::uint32_t age = 0;

  friend bool operator==(const Explosion&, const Explosion&) = default;
};

template <FieldsOf<Explosion> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.position);
  visit(r.size);
  visit(r.sprite_kind);
  visit(r.age);
}

using SmokeEmitterPool = SlotPool<SmokeEmitterState, 96>;
using SmokePuffPool = SlotPool<Particle, 512>;
using BrokenSurfacePool = SlotPool<BrokenSurface, 32>;
using FlamePool = SlotPool<Flame, 192>;
using FlashLightPool = SlotPool<FlashLight, 32>;
using MuzzleFlashPool = SlotPool<MuzzleFlash, 64>;
using SparkPool = SlotPool<Particle, 512>;
using ImpactPuffPool = SlotPool<ImpactPuff, 96>;
using DebrisPool = SlotPool<Debris, 128>;
using StuckEffectPool = SlotPool<StuckEffect, 128>;
using SwirlPuffPool = SlotPool<SwirlPuff, 512>;
using TrailPuffPool = SlotPool<TrailPuff, 256>;
using BubblePool = SlotPool<PointParticle, 128>;
using DropletPool = SlotPool<Particle, 96>;
using RipplePool = SlotPool<PointParticle, 32>;
using BloodDropPool = SlotPool<Particle, 32>;
using ExplosionPool = SlotPool<Explosion, 64>;

}  // namespace vb
