/*
 * Moves every live projectile one tick through the level. fly_projectiles visits each live pool
 * slot. fly_projectile first leaves a bubble in liquid (or removes a napalm projectile there), or
 * a smoke puff in the air. fly then runs up to three traced sub-steps; each finds the nearest
 * level polygon, moving map object or entity box other than the shooter's, and splashes at any
 * liquid surface crossed on the way. A strike either pushes an ImpactRecord into world.hits and
 * frees the slot, or reflects and damps the velocity and carries on with the fraction left.
 * Survivors then take gravity and age, and face the lifetime, one-tick and fuse checks.
 */
#include "world/weapons/projectile_flight.h"

#include <algorithm>
#include <limits>

#include "common/f32_math.h"
#include "level/level_polygons.h"
#include "level/map_box_query.h"
#include "level/ray_queries.h"
#include "world/effects/sound_events.h"
#include "world/surface_lookup.h"
#include "world_state/world_random.h"

namespace vb {

using namespace vector_math;

namespace {

// A projectile still bouncing after the third sub-step keeps the position and velocity of its last
// bounce and resumes from there next tick.
constexpr std::uint32_t kMaxSubSteps = 3;
constexpr std::uint32_t kSplashDroplets = 16;
constexpr float kBounceClearance = 0.03125f;  // a bounced projectile leaves along its new path
constexpr float kGrenadeGravity = 1.38f;
constexpr float kFallingGravity = 0.46f;

// A liquid crossing is used only when both its map object and polygon index fall inside the map's
// lists.
bool valid_hit_indices(const LevelPolygons& map, std::uint32_t object, std::uint32_t polygon) {
  return object < map.map_objects.size() && polygon < map.polygons.size();
}

// A projectile crossing a liquid surface: a ripple where it crosses and sixteen droplets
// thrown up within 15 degrees of vertical. The draws are made even when the pools are full.
void splash(WorldState& world, const Vec3& at) {
  allocate_pool_slot(world.ripples, PointParticle{at, 0});
  for (std::uint32_t n = 0; n < kSplashDroplets; ++n) {
    // Each droplet takes three draws in the fixed order azimuth, elevation, speed, so a splash
    // always consumes 48 draws of the world generator.
    const float azimuth = static_cast<float>(next_random(world)) * 0.0001917476f;
    const float elevation = -1.5707964f + static_cast<float>(next_random(world)) * 0.0000079894835f;
    const float speed = 7.2f + static_cast<float>(next_random(world)) * 0.00014648885f;
    // `level` is the horizontal part of the speed, split by azimuth into x and y; z is speed times
    // sin(elevation).
    const float level = speed * f32_cos(elevation);
    const Vec3 velocity{level * f32_cos(azimuth), level * f32_sin(azimuth), speed * f32_sin(elevation)};
    allocate_pool_slot(world.droplets, Particle{at, velocity, 0});
  }
}

// A level strike fills polygon and map_object and leaves owner at kNoIndex; an entity box strike
// fills only owner. fraction is measured along the probe.
struct Strike {
  float fraction = 1.0f;  // 1: nothing struck
  std::uint32_t polygon = kNoIndex;
  std::uint32_t map_object = kNoIndex;
  std::uint32_t owner = kNoIndex;  // an entity box's owner
};

// The nearest thing along `probe`: the level and the moving map objects, then the boxes of
// everyone but the shooter (a box the projectile starts in is struck at once).
Strike trace_step(const LoadedLevel& level, const WorldState& world, const Projectile& projectile,
                  const Vec3& probe) {
  Strike strike;
  const LevelRayHit hit =
      trace_ray_against_level(level, world.disabled_polygons, world.moving_object_boxes, projectile.position, probe);
  // Only a hit strictly before the probe's end counts; a hit at fraction 1 stays "nothing struck".
  if (hit.hit && hit.fraction < 1.0f) strike = Strike{hit.fraction, hit.polygon, hit.map_object, kNoIndex};
  for (const EntityBox& box : world.entity_boxes) {
    if (box.owner == projectile.shooter) continue;
    const RayBoxHit entry = ray_box_intersect(projectile.position, probe, make_box(box.min, box.max));
    // Keeps boxes that overlap the segment; the negated comparisons also reject NaN entry or exit
    // values.
    if (!entry.hit || !(entry.entry <= 1) || !(entry.exit >= 0)) continue;
    const float fraction = std::max(entry.entry, 0.0f);
    // Strict less-than: on a tie the level hit beats a box, and an earlier box beats a later one.
    if (fraction < strike.fraction) strike = Strike{fraction, kNoIndex, kNoIndex, box.owner};
  }
  return strike;
}

void cross_liquid_surfaces(const LoadedLevel& level, WorldState& world, const Vec3& from, const Vec3& motion) {
  const LevelPolygons map = level_polygons(level);
  SegmentBest crossing;
  bbox_tree_segment_query(level.polygon_1011_tree, 0, trace_segment_bounds(from, motion), from, motion, map,
                          crossing);
  // No crossing, or one at or beyond the end of `motion`, makes no splash; otherwise the splash
  // sits at from + t * motion.
  if (!valid_hit_indices(map, crossing.map_object, crossing.polygon) || !(crossing.t < 1.0f)) return;
  splash(world, add(from, scale(motion, crossing.t)));
}

enum class Flight { flies_on, ended };

// Flies one projectile through its tick's motion in up to three sub-steps.
Flight fly(const GameResources& resources, const LoadedLevel& level, WorldState& world, std::uint32_t slot,
           Projectile& p, const ToolDescription& tool) {
  const LevelPolygons map = level_polygons(level);
  float remaining = 1.0f;
  for (std::uint32_t step = 0; step < kMaxSubSteps; ++step) {
    const Vec3 d = scale(p.velocity, remaining);
    // Floored at 0.01 so the look-ahead scaling below never divides by zero for a projectile at
    // rest.
    const float length = std::max(f32_sqrt(dot(d, d)), 0.01f);
    // One unit of look-ahead: a wall just beyond the step is struck now.
    const Vec3 probe{d[0] * (length + 1) / length, d[1] * (length + 1) / length, d[2] * (length + 1) / length};
    const Strike strike = trace_step(level, world, p, probe);
    // Checked up to the strike point, or along the whole probe including its look-ahead unit when
    // nothing is struck.
    cross_liquid_surfaces(level, world, p.position, scale(probe, strike.fraction));
    // Nothing struck: the projectile moves by d, not by the longer probe.
    if (strike.fraction == 1.0f) {
      p.position = add(p.position, d);
      return Flight::flies_on;
    }
    const Vec3 struck_at = add(p.position, scale(probe, strike.fraction));
    // An entity box hit always ends the flight, whatever the tool's bounce model.
    if (strike.owner != kNoIndex) {
      world.hits.push_back(ImpactRecord{p.tool, struck_at, p.velocity, kNoIndex, kNoIndex, strike.owner, p.shooter});
      free_pool_slot(world.projectiles, slot);
      return Flight::ended;
    }
    const bool valid_polygon = strike.polygon < map.polygons.size();
    Vec3 normal{};
    // Moving map objects (no valid polygon), breakable textures and non-bouncing tools leave the
    // normal at zero and take the impact path below.
    if (valid_polygon && projectile_bounces(tool) &&
        !surface_is_breakable(resources, level, map.polygons[strike.polygon].texture)) {
      normal = polygon_area_vector(map.polygons[strike.polygon]);
    }
    // A zero normal, including a polygon whose area vector is zero, records an impact on the
    // struck object and polygon.
    if (dot(normal, normal) == 0) {
      world.hits.push_back(
          ImpactRecord{p.tool, struck_at, p.velocity, strike.map_object, strike.polygon, kNoIndex, p.shooter});
      free_pool_slot(world.projectiles, slot);
      return Flight::ended;
    }
    const Vec3 v = reflect_on_plane(p.velocity, normal);
    p.position = add(struck_at, scale(v, kBounceClearance));
    p.velocity = scale(v, bounce_damping(tool));
    // The next sub-step covers what is left: a strike at fraction 0.4 with remaining 1 leaves 0.6,
    // applied to the damped velocity.
    remaining *= 1 - strike.fraction;
    // Sent after the update, so the sound carries the bounced position and damped velocity.
    emit_impact_sound(world.sound_events, tool, lookup_surface(resources, level, strike.polygon), p.position,
                      p.velocity);
  }
  return Flight::flies_on;
}

void fly_projectile(const GameResources& resources, const LoadedLevel& level, WorldState& world, std::uint32_t slot,
                    Projectile& p) {
  const ToolDescription& tool = projectile_tool(*level.entities, p.tool);
  bool in_liquid = false;
  // Liquid is judged at the position before this tick's flight.
  map_box_contains_point(level_map_box_tree(level), 0, p.position, level_polygons(level).map_objects, in_liquid);
  if (in_liquid) {
    // A napalm projectile in liquid is removed without any ImpactRecord.
    if (tool.napalm != 0) {
      free_pool_slot(world.projectiles, slot);
      return;
    }
    allocate_pool_slot(world.bubbles, PointParticle{p.position, 0});
  } else if (tool.dymienie != 0) {
    allocate_pool_slot(world.trail_puffs, TrailPuff{tool.dymienie, p.position, 0});
  }

  // An ended flight has already freed the slot, so `p` is not touched after it.
  if (fly(resources, level, world, slot, p, tool) == Flight::ended) return;

  if (tool.model_pocisku == kGrenadeModel) p.velocity[2] += kGrenadeGravity;
  if (tool.model_pocisku == kFallingModel) p.velocity[2] += kFallingGravity;
  ++p.age;
  // On expiry, a projectile moving in -z at least five times faster than horizontally counts as a
  // sky shot: velocity (3, 4, -30) has across 5, and 30 >= 25.
  if (p.age >= kProjectileLifetime) {
    const float across = f32_sqrt(p.velocity[0] * p.velocity[0] + p.velocity[1] * p.velocity[1]);
    if (p.velocity[2] < 0 && -p.velocity[2] >= 5 * across) ++world.sky_shots;
    free_pool_slot(world.projectiles, slot);
  } else if (tool.model_pocisku == kOneTickModel) {
    free_pool_slot(world.projectiles, slot);
  } else if (p.age >= kGrenadeFuse && tool.model_pocisku == kGrenadeModel) {
    world.hits.push_back(ImpactRecord{p.tool, p.position, p.velocity, kNoIndex, kNoIndex, kNoIndex, p.shooter});
    free_pool_slot(world.projectiles, slot);
  }
}

}  // namespace

const ToolDescription& projectile_tool(const EntitiesDescription& entities, std::uint32_t tool) {
  static const ToolDescription kNoTool;
  return tool < entities.tools.size() ? entities.tools[tool] : kNoTool;
}

bool projectile_bounces(const ToolDescription& tool) {
  return tool.model_pocisku == kBouncingModel || tool.model_pocisku == kGrenadeModel;
}

float bounce_damping(const ToolDescription& tool) { return tool.model_pocisku == kGrenadeModel ? 0.5f : 0.70710677f; }

Vec3 reflect_on_plane(const Vec3& v, const Vec3& n) {
  // n need not be unit length: n = (0, 0, 2), v = (1, 0, -3) gives k = 2 * (-6) / 4 = -3 and the
  // result (1, 0, 3).
  const float k = 2 * dot(n, v) / dot(n, n);
  return sub(v, scale(n, k));
}

void fly_projectiles(const GameResources& resources, const LoadedLevel& level, WorldState& world) {
  // Each visit may free its own slot; nothing here allocates projectiles.
  for_each_live_slot(world.projectiles, [&](std::uint32_t slot, Projectile& projectile) {
    fly_projectile(resources, level, world, slot, projectile);
  });
}

}  // namespace vb
