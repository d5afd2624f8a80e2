/*
 * Advances every effect pool by one tick. Each pool is walked with for_each_live_slot, and
 * age_slot frees a record on the tick its age reaches the pool's lifetime; most pools do nothing
 * else. Debris, bubbles, droplets and blood drops also query the level through one PoolLevel built
 * in advance_effect_pools. Flames draw random numbers and deal damage, and blood drops that strike
 * the level leave records in world.blood_marks.
 */
#include "world/effects/effect_pools.h"

#include "common/f32_math.h"
#include "level/level_polygons.h"
#include "level/map_box_query.h"
#include "level/ray_queries.h"
#include "world/entity_boxes.h"
#include "world/liquid_queries.h"
#include "world/weapons/damage.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

using namespace vector_math;

// Everything the pools read of the level, looked up once per tick.
struct PoolLevel {
  const LoadedLevel& level;
  LevelPolygons map;
  const MapBoxTree& map_box_tree;
  const PolygonTree& polygon_tree;
};

// Ages first and compares after: a record made with age 0 in a pool of lifetime 3 survives two
// advances and is freed during the third.
template <class Record, std::size_t Capacity>
void age_slot(SlotPool<Record, Capacity>& pool, std::uint32_t index, Record& record, std::uint32_t lifetime) {
  ++record.age;
  if (record.age >= lifetime) free_pool_slot(pool, index);
}

template <class Record, std::size_t Capacity>
void age_pool(SlotPool<Record, Capacity>& pool, std::uint32_t lifetime) {
  for_each_live_slot(pool, [&](std::uint32_t index, Record& record) { age_slot(pool, index, record, lifetime); });
}

float length(const Vec3& v) { return f32_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Tests the point against the map box tree from its root node; the answer comes back through
// `inside`, which starts false.
bool in_liquid(const PoolLevel& level, const Vec3& point) {
  bool inside = false;
  map_box_contains_point(level.map_box_tree, 0, point, level.map.map_objects, inside);
  return inside;
}

// The entity box of a flame's owner: the player's, or an active actor's.
std::uint32_t owner_box(const WorldState& world, std::uint32_t owner) {
  // The player's code is checked before the actor range; any other owner, and an inactive actor,
  // has no box, and its flame skips the liquid test.
  if (owner == kPlayerOwner) return world.player.box_index;
  if (owner < world.actors.size() && world.actors[owner].active != 0) return world.actors[owner].box_index;
  return kNoIndex;
}

void advance_flames(const GameResources& resources, const PoolLevel& level, WorldState& world) {
  // The first value is used as a bit mask on the flame's age, the second as a bias in sixteenths
  // added to the random draw.
  const std::uint32_t period_mask = resources.game_params->szkodliwosc_plomieni[0];
  const std::uint32_t sixteenths = resources.game_params->szkodliwosc_plomieni[1];
  for_each_live_slot(world.flames, [&](std::uint32_t index, Flame& flame) {
    const std::uint32_t box = owner_box(world, flame.owner);
    if (box < world.entity_boxes.size()) {
      bool wet = false;
      box_overlaps_liquid(level.map_box_tree, entity_box_bounds(world.entity_boxes[box]), level.map.map_objects, wet);
      // A flame whose owner's box overlaps a liquid goes out at once, before it can deal damage or
      // age this tick.
      if (wet) {
        free_pool_slot(world.flames, index);
        return;
      }
    }
    // With a mask of 3, damage is tried at ages 0, 4, 8 and so on, and the random draw is made
    // only on those ticks.
    if ((flame.age & period_mask) == 0) {
      // The draw is 0 to 15 plus the bias: with a bias of 4, draws 12 to 15 give 16 to 19 and deal
      // 1, so a quarter of the tries hurt; with a bias of 20, every try deals 1 or 2.
      const std::uint32_t draw = (next_random(world) & 15) + sixteenths;
      if (draw >= 16) {
        apply_damage(*resources.sound_descriptions, world.actors, world.player, flame.owner, draw / 16);
      }
    }
    age_slot(world.flames, index, flame, effect_lifetime::flames);
  });
}

void advance_smoke(WorldState& world) {
  for_each_live_slot(world.smoke_emitters, [&](std::uint32_t index, SmokeEmitterState& emitter) {
    // Each live emitter adds one puff per tick, at its position and with its direction as the
    // velocity; with a lifetime of 9, one emitter yields at most 9 puffs.
    allocate_pool_slot(world.smoke_puffs, Particle{emitter.position, emitter.direction, 0});
    age_slot(world.smoke_emitters, index, emitter, effect_lifetime::smoke_emitters);
  });
  for_each_live_slot(world.smoke_puffs, [&](std::uint32_t index, Particle& puff) {
    puff.position[0] += puff.velocity[0];
    puff.position[1] += puff.velocity[1];
    // The larger of the two as the x86 max does it: a NaN speed gives -0.
    const float sink = puff.velocity[2] > -0.0f ? puff.velocity[2] : -0.0f;
    // Only a positive vertical speed is kept, and the age term works against it and grows: at age
    // 8 it takes 2 units a tick.
    puff.position[2] = puff.position[2] + sink - 0.25f * static_cast<float>(puff.age);
    age_slot(world.smoke_puffs, index, puff, effect_lifetime::smoke_puffs);
  });
}

void advance_sparks(WorldState& world) {
  for_each_live_slot(world.sparks, [&](std::uint32_t index, Particle& spark) {
    spark.position = add(spark.position, spark.velocity);
    spark.velocity[2] += 1.0f;
    age_slot(world.sparks, index, spark, effect_lifetime::sparks);
  });
}

void advance_debris(const PoolLevel& level, WorldState& world) {
  for_each_live_slot(world.debris, [&](std::uint32_t index, Debris& piece) {
    if (piece.flying != 0) {
      const Vec3& v = piece.velocity;
      // The floor of 0.01 keeps the divisions below finite for a piece at rest.
      const float speed = std::max(length(v), 0.01f);
      const float reach = speed + 1.0f;
      // The probe runs along the velocity but one unit longer than this tick's move: v = (3, 0, 4)
      // has speed 5 and reach 6, so step = (3.6, 0, 4.8).
      const Vec3 step{v[0] * reach / speed, v[1] * reach / speed, v[2] * reach / speed};
      SegmentBest best;
      bbox_tree_ray_query(level.polygon_tree, 0, trace_segment_bounds(piece.position, step), piece.position, step,
                          level.map, world.disabled_polygons, best);
      // A hit needs its polygon and map object in range and a fraction below 1. The piece is then
      // placed at the hit point and stops flying for good, though it keeps aging.
      if (best.polygon < level.map.polygons.size() && best.map_object < level.map.map_objects.size() &&
          best.t < 1.0f) {
        piece.position = add(piece.position, scale(step, best.t));
        piece.flying = 0;
      } else {
        // Without a hit the piece moves by its velocity rather than by the longer probe, and the
        // velocity is damped: (3, 0, 4) becomes (2.85, 0, 5.225).
        piece.position = add(piece.position, v);
        piece.velocity[0] *= 0.95f;
        piece.velocity[1] *= 0.95f;
        piece.velocity[2] = (piece.velocity[2] + 1.5f) * 0.95f;
      }
    }
    age_slot(world.debris, index, piece, effect_lifetime::debris);
  });
}

void advance_stuck_effects(WorldState& world) {
  for_each_live_slot(world.stuck_effects, [&](std::uint32_t index, StuckEffect& effect) {
    if (effect.box_index < world.moving_object_boxes.size()) {
      const MovingObjectBox& box = world.moving_object_boxes[effect.box_index];
      // The effect follows its moving object's box centre at the stored offset; an effect with no
      // box in range keeps its position.
      effect.position = add(box_centre(make_box(box.min, box.max)), effect.offset);
    }
    age_slot(world.stuck_effects, index, effect, effect_lifetime::stuck_effects);
  });
}

void advance_swirl_puffs(WorldState& world) {
  for_each_live_slot(world.swirl_puffs, [&](std::uint32_t index, SwirlPuff& puff) {
    puff.base = add(puff.base, puff.velocity);
    const float age = static_cast<float>(puff.age);
    // The drawn point circles the moving base in the horizontal plane, at a radius that grows with
    // age: speed 2 at age 10 gives a radius of 2.
    const float radius = length(puff.velocity) * age * 0.1f;
    const float angle = age * 0.2f + static_cast<float>(puff.phase) * 3.8832221f + puff.base[0] + puff.base[1];
    puff.drawn = Vec3{puff.base[0] + radius * f32_cos(angle), puff.base[1] + radius * f32_sin(angle), puff.base[2]};
    age_slot(world.swirl_puffs, index, puff, effect_lifetime::swirl_puffs);
  });
}

void advance_trail_puffs(WorldState& world) {
  for_each_live_slot(world.trail_puffs, [&](std::uint32_t index, TrailPuff& puff) {
    // Kinds other than 1 and 2 stay where they are.
    if (puff.kind == 1) puff.position[2] -= 2.0f;
    if (puff.kind == 2) puff.position[2] -= 0.5f;
    age_slot(world.trail_puffs, index, puff, effect_lifetime::trail_puffs);
  });
}

void advance_bubbles_and_droplets(const PoolLevel& level, WorldState& world) {
  for_each_live_slot(world.bubbles, [&](std::uint32_t index, PointParticle& bubble) {
    // z drops by 3 before the liquid test, so a bubble is freed on the very tick it leaves the
    // liquid.
    bubble.position[2] -= 3.0f;
    if (!in_liquid(level, bubble.position)) {
      free_pool_slot(world.bubbles, index);
      return;
    }
    age_slot(world.bubbles, index, bubble, effect_lifetime::bubbles);
  });
  for_each_live_slot(world.droplets, [&](std::uint32_t index, Particle& droplet) {
    // Droplets take the pull before they move, and they are freed on entering a liquid.
    droplet.velocity[2] += 1.0f;
    droplet.position = add(droplet.position, droplet.velocity);
    if (in_liquid(level, droplet.position)) {
      free_pool_slot(world.droplets, index);
      return;
    }
    age_slot(world.droplets, index, droplet, effect_lifetime::droplets);
  });
}

// The mark a blood drop leaves where it strikes polygon `polygon` of the map at `point`.
WallMark blood_mark(WorldState& world, const PoolLevel& level, const LevelRayHit& hit, const Vec3& point,
                    const Vec3& velocity) {
  WallMark mark{point, 0, 0, kNoIndex};
  for (std::uint32_t i = 0; i < world.moving_object_boxes.size(); ++i) {
    const MovingObjectBox& box = world.moving_object_boxes[i];
    if (box.map_object != hit.map_object) continue;
    mark.position = sub(point, box_centre(make_box(box.min, box.max)));
    mark.box_index = i;
    break;
  }
  // The normal is the polygon's area vector, so its length grows with the polygon's size. k is the
  // unit normal minus the unit velocity, scaled by both lengths.
  const Vec3 n = polygon_area_vector(level.map.polygons[hit.polygon]);
  const float n_length = length(n);
  const float speed = length(velocity);
  const Vec3 k = sub(scale(n, speed), scale(velocity, n_length));
  // A normal whose horizontal part is under 1% of its length gets a yaw drawn from the world's
  // random sequence; any other normal takes its yaw from k.
  if (0.01f * n_length > f32_sqrt(n[0] * n[0] + n[1] * n[1])) {
    mark.yaw = static_cast<float>(next_random(world)) * 0.0001917476f;  // a floor or a ceiling
  } else {
    mark.yaw = f32_atan2(k[0], -k[1]);
  }
  mark.pitch = f32_atan2(f32_sqrt(k[0] * k[0] + k[1] * k[1]), n[2] * speed - velocity[2] * n_length);
  return mark;
}

void advance_blood_drops(const PoolLevel& level, WorldState& world) {
  for_each_live_slot(world.blood_drops, [&](std::uint32_t index, Particle& drop) {
    Vec3& v = drop.velocity;
    v[0] *= 0.95f;
    v[1] *= 0.95f;
    // Damping comes before the probe, so both the probe and the move use the new velocity; z gains
    // 0.5 before it is damped.
    v[2] = (v[2] + 0.5f) * 0.95f;
    const float speed = std::max(length(v), 0.001f);
    // The probe reaches a quarter unit past this tick's move; the 0.001 floor keeps the divisions
    // finite.
    const float reach = speed + 0.25f;
    const Vec3 step{v[0] * reach / speed, v[1] * reach / speed, v[2] * reach / speed};
    const LevelRayHit hit = trace_ray_against_level(level.polygon_tree, level.map, world.disabled_polygons,
                                                    world.moving_object_boxes, drop.position, step);
    if (!hit.hit) {
      drop.position = add(drop.position, v);
      age_slot(world.blood_drops, index, drop, effect_lifetime::blood_drops);
      return;
    }
    // A drop that strikes leaves its mark at the hit fraction of the probe, and it is freed
    // without aging.
    const Vec3 point = add(drop.position, scale(step, hit.fraction));
    push_ring_record(world.blood_marks, blood_mark(world, level, hit, point, v));
    free_pool_slot(world.blood_drops, index);
  });
}

}  // namespace

void advance_effect_pools(const GameResources& resources, const LoadedLevel& loaded, WorldState& world) {
  const PoolLevel level{loaded, level_polygons(loaded), level_map_box_tree(loaded), level_polygon_tree(loaded)};
  advance_flames(resources, level, world);
  advance_smoke(world);
  age_pool(world.broken_surfaces, effect_lifetime::broken_surfaces);
  age_pool(world.muzzle_flashes, effect_lifetime::muzzle_flashes);
  advance_sparks(world);
  age_pool(world.impact_puffs, effect_lifetime::impact_puffs);
  advance_debris(level, world);
  advance_stuck_effects(world);
  advance_swirl_puffs(world);
  advance_trail_puffs(world);
  advance_bubbles_and_droplets(level, world);
  age_pool(world.ripples, effect_lifetime::ripples);
  advance_blood_drops(level, world);
  age_pool(world.flash_lights, effect_lifetime::flash_lights);
  age_pool(world.explosions, effect_lifetime::explosions);
}

}  // namespace vb
