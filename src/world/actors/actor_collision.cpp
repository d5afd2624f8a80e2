/*
 * Moves an actor's collision box under gravity and against the level on each update.
 * apply_gravity_and_collision first adds fall speed. It then takes the box from the current
 * operation's animation parts and sweeps it from the start position to the wished one, dropping
 * the fall speed that pushes into touched surfaces. When another entity box blocks, it tries one
 * side-step that is kept only over ground. A box that moved is finally tested against the
 * projectile pool.
 */
#include "world/actors/actor_collision.h"

#include <algorithm>
#include <utility>

#include "common/f32_math.h"
#include "level/box_movement.h"
#include "level/level_polygons.h"
#include "level/ray_queries.h"
#include "level/sweep_plane_caches.h"
#include "world/actors/actor_targeting.h"
#include "world/player/player_collision.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr float kGravity = 2.0f;
constexpr float kFallSpeedLimit = 54.0f;
constexpr float kLowestPoint = 4096.0f;
// This is sin 45 degrees, so an angle within 45 degrees of a right angle counts as turned and the
// x and y widths swap.
constexpr float kTurnedSideways = 0.70710677f;
constexpr float kSideStepScale = 1.5f;
constexpr float kGroundReach = 4.0f;  // below the box, for ground under a side-step
// Gives one chance in 32 per blocked move that the route goal is cleared.
constexpr std::uint32_t kRouteDropChance = 32;

constexpr std::uint32_t kKindWithoutRole = 1;
constexpr std::uint32_t kPushableKind = 16;

// Removes the part of the fall speed that pushes into each touched surface.
void lose_fall_speed(float& speed, const BoxMoveResult& move) {
  for (std::uint32_t k = 0; k < move.contact_count; ++k) {
    const Vec3& n = move.contacts[k].normal;
    // push is the speed's share along the normal; only a negative push is removed. With normal
    // (0,0,-1) and speed 10, push is -10 and the speed becomes 0, while normal (0,0,1) leaves the
    // speed as it was.
    const float push = speed * n[2];
    if (push < 0) speed = speed - n[2] * push / (n[2] * n[2] + n[0] * n[0] + n[1] * n[1]);
  }
}

// The last contact of the move that is an entity box.
std::optional<std::uint16_t> last_entity_contact(const BoxMoveResult& move, std::size_t box_count) {
  std::optional<std::uint16_t> found;
  for (std::uint32_t k = 0; k < move.contact_count; ++k) {
    // Contacts whose index is at or beyond the entity box count are skipped, and later entity
    // contacts replace earlier ones.
    if (move.contacts[k].entity_box < box_count) found = move.contacts[k].entity_box;
  }
  return found;
}

bool turned_sideways(float angle) { return f32_abs(f32_sin(angle)) >= kTurnedSideways; }

// The part's box, at least 1 unit in every direction; `turned` exchanges its x and y widths.
Box3 part_box(const AnimationPart& part, bool turned) {
  std::int32_t hx = part.szer_x;
  std::int32_t hy = part.szer_y;
  if (hx != hy && turned) std::swap(hx, hy);
  const float centre[3] = {static_cast<float>(part.add_x), static_cast<float>(part.add_y),
                           static_cast<float>(part.add_z)};
  const float half[3] = {static_cast<float>(hx), static_cast<float>(hy), static_cast<float>(part.szer_z)};
  float low[3];
  float high[3];
  for (int axis = 0; axis < 3; ++axis) {
    low[axis] = centre[axis] - half[axis];
    high[axis] = centre[axis] + half[axis];
  }
  for (int axis = 0; axis < 2; ++axis) {
    const float width = high[axis] - low[axis];
    // A side thinner than 1 grows evenly about its centre: width 0.4 gains 0.3 at each end.
    if (width < 1) {
      low[axis] = low[axis] - (1 - width) / 2;
      high[axis] = high[axis] + (1 - width) / 2;
    }
  }
  // On the vertical axis only the low end moves to reach the minimum of 1.
  if (high[2] - low[2] < 1) low[2] = high[2] - 1;
  return Box3{low[0], low[1], low[2], high[0], high[1], high[2]};
}

}  // namespace

bool actor_falls(const ActorDescription& description, const ActorOperation& operation) {
  // Scenery operations never fall, whatever the kind.
  if (operation.animation_kind == AnimationKind::krajobraz) return false;
  const std::uint32_t kind = description.actor_type;
  if (kind == kKindWithoutRole || kind == kCombatantKind || kind == kPickupItemKind) return true;
  // Pushables fall only when param_akt is present and its fourth value is non-zero.
  return kind == kPushableKind && description.param_akt.present != 0 && description.param_akt.values[3] != 0;
}

std::optional<Box3> actor_collision_box(const ActorOperation& operation, float yaw) {
  if (operation.directional_animation.liczba_obr != 0) {
    const AnimationPart& part = operation.directional_animation;
    // The box turns by the part's own kierunek converted to radians, and the actor's yaw is
    // ignored.
    return part_box(part, turned_sideways(static_cast<float>(part.kierunek) * kRadiansPerAngleUnit));
  }
  if (operation.animation.liczba_obr == 0) return std::nullopt;
  return part_box(operation.animation, turned_sideways(yaw));
}

std::vector<Box3> actor_collision_boxes(const ActorOperation& operation) {
  const AnimationPart& part = operation.animation;
  // When the directional part decides, no part has frames, or the widths are equal, turning cannot
  // change the box, so yaw 0 gives the only one.
  if (operation.directional_animation.liczba_obr != 0 || part.liczba_obr == 0 || part.szer_x == part.szer_y) {
    const std::optional<Box3> box = actor_collision_box(operation, 0);
    return box ? std::vector<Box3>{*box} : std::vector<Box3>{};
  }
  return {part_box(part, false), part_box(part, true)};
}

void apply_gravity_and_collision(ActorUpdate& update, const Vec3& start) {
  ActorState& actor = update.actor;
  const ActorOperation& operation = update.operation();
  const bool falls = actor_falls(update.description, operation);
  if (falls) {
    const float v = actor.speed + kGravity;
    // The position moves by the new speed before it is limited, and never beyond 4096.
    actor.position[2] = std::min(kLowestPoint, actor.position[2] + v);
    actor.speed = std::min(kFallSpeedLimit, v);
    // Speed is held between -54 and 54: a speed of 60 plus gravity becomes 54.
    if (actor.speed < -kFallSpeedLimit) actor.speed = -kFallSpeedLimit;
  }
  // An unmoved actor skips both the sweep and the projectile test.
  if (actor.position == start) return;
  const std::optional<Box3> box = actor_collision_box(operation, actor.yaw);
  if (!box) return;

  const LoadedLevel& level = update.level;
  WorldState& world = update.world;
  const BoxMoveWorld obstacles{level_polygon_tree(level), level_polygons(level), world.disabled_polygons,
                               world.moving_object_boxes, world.entity_boxes, level_plane_cache(level, *box),
                               nullptr, update.entity_index};
  const Vec3 wished = actor.position;
  const BoxMoveResult first = sweep_box_against_level(obstacles, *box, start, wished);
  actor.position = first.position;
  lose_fall_speed(actor.speed, first);

  const std::optional<std::uint16_t> blocker = last_entity_contact(first, world.entity_boxes.size());
  // Operations with object_movement are not side-stepped.
  if (blocker && operation.object_movement.present == 0) {
    const EntityBox& other = world.entity_boxes[*blocker];
    const Vec3& p1 = first.position;
    const float dx = (other.min[0] + other.max[0]) * 0.5f - p1[0];
    const float dy = (other.min[1] + other.max[1]) * 0.5f - p1[1];
    const float length = f32_sqrt(dx * dx + dy * dy);
    if (length != 0) {
      const float mx = wished[0] - start[0];
      const float my = wished[1] - start[1];
      // The step is 1.5 times the wished horizontal move, at right angles to the direction towards
      // the blocker's centre. With a move of 4 and a blocker 10 away along x, m is 0.6 and the
      // step is (0, -6).
      const float m = kSideStepScale * f32_sqrt(mx * mx + my * my) / length;
      // A falling actor's side-step target is moved 1 along z.
      const Vec3 aside{p1[0] + m * dy, p1[1] - m * dx, p1[2] + (falls ? 1.0f : 0.0f)};
      const BoxMoveResult second = sweep_box_against_level(obstacles, *box, p1, aside);
      const Vec3 centre = vector_math::add(second.position, box_centre(*box));
      // A ray from the stepped box's centre, reaching half its height plus 4 along +z, must hit
      // level geometry, otherwise the actor stays at the first sweep's result.
      const LevelRayHit ground = trace_ray_against_level(level, world.disabled_polygons, world.moving_object_boxes,
                                                         centre, Vec3{0, 0, (box->max_z - box->min_z) / 2 + kGroundReach});
      if (ground.hit && ground.fraction < 1.0f) {
        lose_fall_speed(actor.speed, second);
        actor.position = second.position;
      }
    }
    // The random draw is taken only when the actor has a route.
    if (update.route && next_random(world) % kRouteDropChance == 0) clear_route_goal(update.route);
  }
  // Items are not shot; a flat box has no inside for a projectile to cross.
  const bool flat = box->min_x == box->max_x || box->min_y == box->max_y || box->min_z == box->max_z;
  if (update.description.actor_type != kPickupItemKind && !flat) {
    collide_point_with_pool(start, actor.position, *box, update.index, world.projectiles, world.hits);
  }
}

}  // namespace vb
