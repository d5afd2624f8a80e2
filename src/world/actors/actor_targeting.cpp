/*
 * Chooses and checks an actor's target on perception ticks. count_down_control ages mind control.
 * choose_target lets a controlled actor hunt the nearest visible free combatant while a free actor
 * hunts the player or a controlled actor, and any change of target wipes the last seen position
 * and the route goal. test_sight then traces from the target's eye point to the actor's eye
 * against the level and the entity boxes, and sets sees_target and last_seen when nothing is in
 * the way.
 */
#include "world/actors/actor_targeting.h"

#include "common/f32_math.h"
#include "level/ray_queries.h"
#include "world/actors/actor_queries.h"

namespace vb {
namespace {

constexpr float kControlScanReachSquared = 4194304.0f;  // 2048 units
constexpr float kViewConeCosine = 0.5f;                 // 60 degrees to either side
constexpr float kViewConeSlope = 1.7320508f;            // 60 degrees up or down

bool level_blocks(const ActorUpdate& update, const Vec3& from, const Vec3& to) {
  const LevelRayHit hit = trace_ray_against_level(update.level, update.world.disabled_polygons,
                                                  update.world.moving_object_boxes, from, vector_math::sub(to, from));
  // Only a hit strictly before the end of the segment blocks, so a hit exactly at the far endpoint
  // does not.
  return hit.hit && hit.fraction < 1.0f;
}

// An actor that can be hunted at all: one that exists and lives.
bool usable_target_actor(const WorldState& world, std::uint32_t target) {
  return target != kPlayerOwner && target < world.actors.size() && world.actors[target].active == 1 &&
         world.actors[target].health != 0;
}

void drop_target(ActorUpdate& update, std::uint32_t replacement) {
  update.actor.target = replacement;
  update.actor.last_seen.reset();
  clear_route_goal(update.route);
}

// The nearest combatant the controlled actor can see, among those not controlled themselves.
void scan_for_prey(ActorUpdate& update) {
  const WorldState& world = update.world;
  const Vec3 eye = operation_eye_point(update.actor.position, update.actor.operation, update.description);
  // Starting best at the reach squared limits the scan to 2048 units; each nearer visible
  // candidate replaces it, so the last assignment is the nearest.
  float best = kControlScanReachSquared;
  for (std::uint32_t i = 0; i < world.actors.size(); ++i) {
    const ActorState& other = world.actors[i];
    if (other.active != 1 || other.box_index >= world.entity_boxes.size() || other.control_ticks != 0 ||
        other.health == 0 || other.description >= update.entities.actors.size()) {
      continue;
    }
    const ActorDescription& description = update.entities.actors[other.description];
    if (description.actor_type != kCombatantKind) continue;
    const Vec3 other_eye = operation_eye_point(other.position, other.operation, description);
    const Vec3 offset = vector_math::sub(eye, other_eye);
    const float distance = vector_math::dot(offset, offset);
    // Distance is checked first, so the ray is cast only for candidates nearer than the best so
    // far; an equal distance keeps the earlier actor.
    if (!(distance < best) || level_blocks(update, other_eye, eye)) continue;
    update.actor.target = i;
    best = distance;
  }
}

bool entity_box_blocks(const EntityBox& box, const Vec3& origin, const Vec3& displacement) {
  const RayBoxHit hit = ray_box_intersect(origin, displacement, make_box(box.min, box.max));
  // The hit must overlap the segment's parameter range 0..1, so a box lying wholly beyond either
  // end does not block.
  return hit.hit && hit.entry <= 1.0f && hit.exit >= 0.0f;
}

}  // namespace

void clear_route_goal(std::optional<ActorRoute>& route) {
  if (!route) return;
  route->goal_node = kNoNode;
  // Both the goal and every route entry become kNoNode; an actor without a route is left alone.
  route->route.fill(kNoNode);
}

void count_down_control(ActorUpdate& update) {
  if (update.actor.control_ticks > 0) --update.actor.control_ticks;
}

void choose_target(ActorUpdate& update) {
  ActorState& actor = update.actor;
  const WorldState& world = update.world;
  // A controlled actor keeps a living free target; otherwise it drops the old one and rescans, and
  // if the scan finds nothing the target stays kNoIndex.
  if (actor.control_ticks > 0) {
    if (usable_target_actor(world, actor.target) && world.actors[actor.target].control_ticks == 0) return;
    if (actor.target != kNoIndex) drop_target(update, kNoIndex);
    scan_for_prey(update);
    return;
  }
  if (actor.target == kPlayerOwner) return;
  // A free actor keeps a controlled actor it already hunts; anything else, kNoIndex included,
  // reverts to the player.
  if (usable_target_actor(world, actor.target) && world.actors[actor.target].control_ticks != 0) return;
  drop_target(update, kPlayerOwner);
}

void test_sight(ActorUpdate& update) {
  ActorState& actor = update.actor;
  const WorldState& world = update.world;
  // Cleared first so every early return reports not seen and leaves last_seen as it was.
  actor.sees_target = 0;
  if (update.description.actor_type != kCombatantKind || actor.health == 0 || actor.target == kNoIndex) return;

  Vec3 raw{};
  Vec3 point{};
  if (actor.target == kPlayerOwner) {
    const PlayerState& player = world.player;
    if (player.invisible != 0) return;
    if (player.camouflage_on == 1 && update.description.dobry_wzrok == 0) return;
    raw = player.position;
    point = player_eye_point(player.position, player.crouch);
  } else {
    if (actor.target >= world.actors.size() || world.actors[actor.target].active != 1) return;
    const ActorState& other = world.actors[actor.target];
    raw = other.position;
    point = target_eye_point(actor.target, update.entities, world, raw);
  }

  const Vec3 eye = operation_eye_point(actor.position, actor.operation, update.description);
  // Coincident eye points need no trace and count as seen.
  if (point != eye) {
    const Vec3 displacement = vector_math::sub(eye, point);
    // Alerted actors skip the view cone entirely.
    if (actor.alerted != 1) {
      const float dx = point[0] - eye[0];
      const float dy = point[1] - eye[1];
      const float ground = f32_sqrt(dx * dx + dy * dy);
      if (ground > 0) {
        // This is the cosine between the actor's forward (-sin yaw, cos yaw) and the flat
        // direction to the target; a target 45 degrees off gives about 0.707 and passes, one at 90
        // degrees gives 0 and is missed. A target straight above or below has ground 0 and skips
        // the cone.
        const float facing = (-f32_sin(actor.yaw) * dx + f32_cos(actor.yaw) * dy) / ground;
        if (facing < kViewConeCosine || f32_abs((point[2] - eye[2]) / ground) > kViewConeSlope) return;
      }
    }
    if (level_blocks(update, point, eye)) return;
    const auto blocks = [&](std::uint32_t i) {
      const EntityBox& box = world.entity_boxes[i];
      // The target's own boxes never hide it.
      return box.owner != actor.target && entity_box_blocks(box, point, displacement);
    };
    // With the spatial index only candidate boxes along the segment are tested, otherwise every
    // box; the first blocker ends the test unseen.
    if (update.entity_index != nullptr) {
      if (update.entity_index->any_candidate_along(world.entity_boxes, point, eye, blocks)) return;
    } else {
      for (std::uint32_t i = 0; i < world.entity_boxes.size(); ++i) {
        if (blocks(i)) return;
      }
    }
  }
  actor.sees_target = 1;
  // last_seen stores the target's position, not the eye point that was traced to.
  actor.last_seen = raw;
}

}  // namespace vb
