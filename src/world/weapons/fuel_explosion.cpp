/*
 * Plays one tick of a fuel explosion, timed by the exploding actor's operation tick count. Cloud
 * puffs appear at their set ticks, area damage is dealt on every tick, and one scatter of debris
 * is thrown at its set tick. Both the damage and the debris draw from the world's random sequence
 * in that order, so the order fixes every later draw.
 */
#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "world/actors/actor_stage_hooks.h"
#include "world/weapons/damage.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr float kUnitSpan = 6.1037019e-05f;        // 2 / 32767
constexpr float kUpwardSpan = -3.0518509e-05f;     // -1 / 32767
constexpr float kDrawFraction = 1.0f / 32768.0f;   // a draw as a fraction below 1
constexpr float kDebrisSpeed = 40.0f;

void show_clouds(WorldState& world, const Vec3& centre, const PetrolExplosionPart& part, std::uint32_t t) {
  for (const auto* cloud : {&part.wybuch_a, &part.wybuch_b, &part.wybuch_c, &part.wybuch_d}) {
    const auto [tick, dz, enable] = *cloud;
    // A cloud appears on the tick after its `tick` value, raised by `dz` above the centre.
    if (enable == 0 || t != static_cast<std::uint32_t>(tick) + 1) continue;
    allocate_pool_slot(world.impact_puffs,
                       ImpactPuff{1, {centre[0], centre[1], centre[2] + static_cast<float>(dz)}, 0});
  }
}

void damage_area(ActorUpdate& update, const Vec3& centre, std::uint32_t radius, std::uint32_t damage) {
  WorldState& world = update.world;
  if (radius == 0 || damage == 0 || world.entity_boxes.empty() || !update.resources.sound_descriptions) return;
  const auto r = static_cast<float>(radius);
  // Only half the damage value is dealt at the blast centre.
  const float h = static_cast<float>(damage) * 0.5f;
  // The list is read by index: damage does not move boxes, but it is the list being walked.
  for (std::size_t i = 0; i < world.entity_boxes.size(); ++i) {
    const EntityBox box = world.entity_boxes[i];
    const Vec3 c{(box.max[0] + box.min[0]) * 0.5f, (box.max[1] + box.min[1]) * 0.5f,
                 (box.max[2] + box.min[2]) * 0.5f};
    const float e = 0.5f * std::min({box.max[0] - box.min[0], box.max[1] - box.min[1], box.max[2] - box.min[2]});
    const Vec3 d = vector_math::sub(c, centre);
    // Distance runs to the box's surface, taken as the centre distance minus half the smallest
    // side and never below 0. For example, radius 100, damage 40 and distance 50 give (1 - 0.5) *
    // 20 plus a draw fraction below 1, about 10.
    const float dist = std::max(0.0f, f32_sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - e);
    if (!(r > dist)) continue;
    const float drawn = static_cast<float>(next_random(world)) * kDrawFraction;
    const float amount = (1.0f - dist / r) * h + drawn;
    apply_damage(*update.resources.sound_descriptions, world.actors, world.player, box.owner,
                 saturating_f32_to_u32(amount));
  }
}

void throw_debris(WorldState& world, const Vec3& centre, const PetrolExplosionPart& part) {
  const std::uint32_t count = static_cast<std::uint32_t>(part.plomienie[1]);
  // Each attempt costs three draws and a kept one a fourth, so the number of debris varies; a
  // direction is kept only when its squared length lies from 0.25 to 1.
  const std::uint32_t attempts = std::max(1u, 3u * count);
  const Vec3 at{centre[0], centre[1], centre[2] + static_cast<float>(part.plomienie[2])};
  for (std::uint32_t i = 0; i < attempts; ++i) {
    // A draw of 0 gives -1 and one of 32767 gives about 1; rz stays between -1 and 0.
    const float rx = static_cast<float>(next_random(world)) * kUnitSpan - 1.0f;
    const float ry = static_cast<float>(next_random(world)) * kUnitSpan - 1.0f;
    const float rz = static_cast<float>(next_random(world)) * kUpwardSpan;
    const float q = (rx * rx + ry * ry) + rz * rz;
    if (q > 1.0f || q < 0.25f) continue;
    // Draw 16384 gives 2457600 >> 17 = 18; draw 32767 gives 37.
    const std::uint32_t age = (next_random(world) * 150u) >> 17;
    allocate_pool_slot(world.debris, Debris{at, {kDebrisSpeed * rx, kDebrisSpeed * ry, kDebrisSpeed * rz}, age, 1});
  }
}

}  // namespace

void explode_fuel(ActorUpdate& update, const PetrolExplosionPart& part) {
  const Vec3 centre = update.actor.position;
  const std::uint32_t t = update.actor.operation_ticks;
  show_clouds(update.world, centre, part, t);
  damage_area(update, centre, part.pole_razenia[0], part.pole_razenia[1]);
  if (part.plomienie[1] > 0 && t == static_cast<std::uint32_t>(part.plomienie[0]) + 1) {
    throw_debris(update.world, centre, part);
  }
}

}  // namespace vb
