/*
 * Moves an actor for its current operation. Operations without steering move along yaw plus
 * add_kier and may turn with turn_toward. Steering operations ask steering_goal for a point
 * according to tryb_pracy, turn toward it in fixed steps and move. Once the point is within one
 * tick's travel, the route or point index advances. Yaw 0 faces +y, and positive yaw turns toward
 * -x.
 */
#include "world/actors/actor_motion.h"

#include <algorithm>

#include "common/f32_math.h"

namespace vb {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kWrapPoint = 2.8274333f;       // 0.9 pi
constexpr float kGraphTurnStep = 0.20943952f;  // 12 degrees a tick
constexpr float kPointTurnStep = 0.017453292f; // 1 degree a tick
constexpr float kQuarterUnits = 0.25f;         // steering speeds count quarter units a tick

constexpr std::uint32_t kRouteMode = 1;
constexpr std::uint32_t kLastSeenMode = 2;
constexpr std::uint32_t kPointListMode = 11;

float angle_units(std::uint32_t units) { return static_cast<float>(units) * kRadiansPerAngleUnit; }

// atan2(-dx, dy) gives the yaw whose step, x minus sin and y plus cos, points at (x, y).
float yaw_facing(const Vec3& from, float x, float y) { return f32_atan2(-(x - from[0]), y - from[1]); }

void move_without_steering(ActorUpdate& update) {
  const ActorOperation& operation = update.operation();
  ActorState& actor = update.actor;
  if (operation.object_movement.present != 0) {
    const ObjectMovementPart& movement = operation.object_movement.part;
    const float direction = actor.yaw + angle_units(movement.add_kier);
    const auto distance = static_cast<float>(movement.szybkosc);
    actor.position[0] = actor.position[0] - distance * f32_sin(direction);
    actor.position[1] = actor.position[1] + distance * f32_cos(direction);
  }
  if (operation.target_turn.present != 0) {
    const TargetTurnPart& turn = operation.target_turn.part;
    // A fixed target facing wins; turning toward the last seen point runs only without one and
    // only after a sighting.
    actor.yaw = turn_toward(actor.yaw, angle_units(turn.cel_kier), f32_abs(angle_units(turn.krok)));
  } else if (operation.turn_to_shot.present != 0 && actor.last_seen) {
    const float target = yaw_facing(actor.position, (*actor.last_seen)[0], (*actor.last_seen)[1]);
    actor.yaw = turn_toward(actor.yaw, target, f32_abs(angle_units(operation.turn_to_shot.part.obrot)));
  }
}

// Where a steering actor heads; false when it has nowhere to go this tick.
bool steering_goal(ActorUpdate& update, std::uint32_t mode, float& x, float& y) {
  const ActorState& actor = update.actor;
  ActorRoute& route = *update.route;
  if (mode == kPointListMode) {
    const std::vector<PatrolPointList>* lists = update.level.placements ? &update.level.placements->patrol_lists : nullptr;
    if (lists == nullptr || actor.route_index >= lists->size()) return false;
    const PatrolPointList& list = (*lists)[actor.route_index];
    const std::uint32_t count = std::min(list.point_count, kMaxPatrolPoints);
    if (count == 0) return false;
    // Storing the index modulo count makes walk's increment wrap: with 5 points, index 5 becomes
    // 0.
    const std::uint32_t k = route.point_index % count;
    route.point_index = static_cast<std::uint8_t>(k);
    x = static_cast<float>(list.points[0][k]);
    y = static_cast<float>(list.points[1][k]);
    return true;
  }
  if (mode == kLastSeenMode) {
    if (!actor.last_seen) return false;
    x = (*actor.last_seen)[0];
    y = (*actor.last_seen)[1];
    return true;
  }
  if (mode != kRouteMode) return false;
  const std::vector<NavNode>& nodes = update.level.navigation_graph.nodes;
  // Mode 1 heads for the route's first node; with an empty route it walks to the item goal
  // instead.
  if (route.route[0] != kNoNode) {
    if (route.route[0] >= nodes.size()) return false;
    x = nodes[route.route[0]].position[0];
    y = nodes[route.route[0]].position[1];
    return true;
  }
  if (actor.item_goal >= update.world.actors.size() || update.world.actors[actor.item_goal].active != 1) return false;
  x = update.world.actors[actor.item_goal].position[0];
  y = update.world.actors[actor.item_goal].position[1];
  return true;
}

void walk(ActorUpdate& update, const SteeringPart& steering) {
  if (!update.route) return;
  const std::uint32_t mode = steering.tryb_pracy;
  float goal_x = 0;
  float goal_y = 0;
  if (!steering_goal(update, mode, goal_x, goal_y)) return;
  ActorState& actor = update.actor;
  const float dx = goal_x - actor.position[0];
  const float dy = goal_y - actor.position[1];
  const float distance_squared = dx * dx + dy * dy;
  const float step = mode == kPointListMode ? kPointTurnStep : kGraphTurnStep;
  float pace = 1;
  // A goal exactly at the position skips turning and keeps full pace.
  if (distance_squared != 0) {
    const float target = f32_atan2(-dx, dy);
    const float r = wrap_yaw_difference(actor.yaw - target);
    if (r < -step) {
      actor.yaw = actor.yaw + step;
      pace = 0;
    } else if (r > step) {
      actor.yaw = actor.yaw - step;
      pace = 0;
    } else {
      // With a 12 degree step and the goal 6 degrees off, the yaw snaps to the target and pace is
      // 0.5. Farther off, the actor only turns.
      pace = 1 - f32_abs(r) / step;
      actor.yaw = target;
    }
  }
  const float speed = static_cast<float>(steering.szybkosc) * kQuarterUnits;
  // Point-list walkers keep full speed even while turning; szybkosc 8 gives 2 units a tick.
  const float length = mode == kPointListMode ? speed : speed * pace;
  actor.position[0] = actor.position[0] - length * f32_sin(actor.yaw);
  actor.position[1] = actor.position[1] + length * f32_cos(actor.yaw);
  // Arrival is judged by the distance before the move: speed 2 reaches a goal 1.5 away.
  if (!(speed * speed >= distance_squared)) return;
  ActorRoute& route = *update.route;
  if (mode == kPointListMode) {
    ++route.point_index;
  } else if (mode == kRouteMode) {
    // The reached node becomes current, and the route shifts left by one with kNoNode filling the
    // tail.
    route.current_node = route.route[0];
    std::copy(route.route.begin() + 1, route.route.end(), route.route.begin());
    route.route.back() = kNoNode;
  }
}

}  // namespace

float wrap_yaw_difference(float difference) {
  // Two fmods bring either sign into [0, 2pi) before the top part moves below zero. For example,
  // -0.5 becomes about 5.78 and then -0.5 again, while 2.9 becomes about -3.38.
  float r = f32_fmod(difference, kTwoPi);
  r = f32_fmod(r + kTwoPi, kTwoPi);
  return r > kWrapPoint ? r - kTwoPi : r;
}

float turn_toward(float yaw, float target, float step) {
  const float r = wrap_yaw_difference(yaw - target);
  // r is yaw minus target, so a negative r means the target lies in the positive turning
  // direction.
  if (r < -step) return yaw + step;
  if (r > step) return yaw - step;
  return target;
}

void move_actor(ActorUpdate& update) {
  const ActorOperation& operation = update.operation();
  if (operation.steering.present == 0) {
    move_without_steering(update);
  } else {
    walk(update, operation.steering.part);
  }
}

}  // namespace vb
