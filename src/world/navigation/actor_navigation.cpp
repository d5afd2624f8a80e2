/*
 * Runs the graph stage of an actor's tick. navigate forgets node indices a loaded state holds
 * beyond the graph, works out whether the actor is large and refreshes its current node. It then
 * takes one goal source, in order: an item, a patrol, or combat positioning, and wanders to the
 * neighbour most nearly ahead whenever no goal is left. Searches go through may_search and
 * record_search, which share the route's search_tick and the tick's budget, so every search waits
 * out its interval and its closed nodes count. A route lives in the fixed array that store_route
 * fills, padded with kNoNode, and route[0] == kNoNode means nothing is left to walk.
 */
#include "world/navigation/actor_navigation.h"

#include <algorithm>
#include <limits>

#include "common/f32_math.h"
#include "level/level_polygons.h"
#include "level/navigation_nearest.h"
#include "world/actors/actor_queries.h"
#include "world/actors/actor_stage_hooks.h"

namespace vb {
namespace {

// Steering mode that steers_over_graph rejects, so actors in it are left out of this stage.
constexpr std::uint32_t kPointListMode = 11;
// The reach scales with the graph: with grid_size 32 the actor may stray 48 units (2304 squared)
// before its node is looked up again.
constexpr float kNodeDrift = 1.5f;                 // node sizes from its node before it looks again
constexpr float kItemGoalReachSquared = 16384.0f;  // 128 units from the item

// Empty patrol record handed to next_patrol_node when the actor's route_index has no patrol info.
const PatrolNavigationInfo kNoPatrol{};

float distance_squared(const Vec3& a, const Vec3& b) {
  const Vec3 d = vector_math::sub(a, b);
  return vector_math::dot(d, d);
}

// Graph steering needs a steering part, a nonzero speed and a mode other than the point list.
bool steers_over_graph(const ActorOperation& operation) {
  if (operation.steering.present == 0) return false;
  const SteeringPart& steering = operation.steering.part;
  return steering.szybkosc != 0 && steering.tryb_pracy != kPointListMode;
}

bool has_link_to(const GlobalNavigationGraph& graph, std::uint16_t node, std::uint16_t target) {
  const std::span<const NavLink> links = node_links(graph, node);
  return std::any_of(links.begin(), links.end(), [&](NavLink link) { return nav_link_target(link) == target; });
}

// Finds the actor's node when it has none, or again when it has walked away from it; a new
// node keeps the route only when the route's next node is one of its neighbours.
void update_current_node(ActorUpdate& update, ActorRoute& route, bool large) {
  const GlobalNavigationGraph& graph = update.level.navigation_graph;
  const Vec3& position = update.actor.position;
  // A failed lookup leaves kNoNode, and navigate then stops for this tick.
  if (route.current_node == kNoNode) {
    const NearestNodeResult found = nearest_node(update, position, large);
    if (found.found) route.current_node = found.node;
    return;
  }
  const float reach = kNodeDrift * graph.grid_size;
  // The negated test also keeps the node when the distance is NaN.
  if (!(distance_squared(graph.nodes[route.current_node].position, position) > reach * reach)) return;
  const NearestNodeResult found = nearest_node(update, position, large);
  if (!found.found || found.node == route.current_node) return;
  route.current_node = found.node;
  // The old route stays only if its next node is the new node itself or one of its links.
  // Otherwise following it would jump between unlinked nodes, so all of it is dropped.
  if (route.route[0] != kNoNode && route.route[0] != found.node && !has_link_to(graph, found.node, route.route[0])) {
    route.route.fill(kNoNode);
  }
}

// The patrol node after `node`; none for a patrol entry outside the graph.
std::uint16_t next_patrol_goal(const ActorUpdate& update, std::uint16_t node, bool large) {
  const GlobalNavigationGraph& graph = update.level.navigation_graph;
  const std::uint32_t record = update.actor.route_index;
  // A route_index past the patrol table patrols with the empty record.
  const PatrolNavigationInfo& patrol = record < graph.patrol_infos.size() ? graph.patrol_infos[record] : kNoPatrol;
  const std::uint16_t next = next_patrol_node(patrol, node, large);
  // A patrol entry that names no node of the graph gives no goal.
  return next < graph.nodes.size() ? next : kNoNode;
}

// Searches a route to `goal` and stores it when it has nodes; false when it has none.
template <class Search>
bool search_route(ActorUpdate& update, ActorRoute& route, std::uint16_t goal, bool large, Search&& search) {
  // The closed count is recorded even when the search fails, so a failed search still costs budget
  // and restarts the wait.
  std::uint64_t closed = 0;
  const RouteView found =
      search(update.budget.context, update.level.navigation_graph, route.current_node, goal, large, closed);
  record_search(update, closed);
  // A missing or empty route leaves the stored route as it was.
  if (!found || found->empty()) return false;
  store_route(route, *found);
  return true;
}

void head_for_item(ActorUpdate& update, ActorRoute& route, bool large) {
  const GlobalNavigationGraph& graph = update.level.navigation_graph;
  const ActorState& item = update.world.actors[update.actor.item_goal];
  // For an inactive item the goal is dropped only once the route is used up, so the actor finishes
  // the route it has. item_goal itself stays set.
  if (item.active != 1) {
    if (route.goal_node != kNoNode && route.route[0] == kNoNode) route.goal_node = kNoNode;
    return;
  }
  if (route.goal_node != kNoNode) {
    // The goal holds while it is within 128 units of the item and route is left. For example, an
    // item that has moved 200 units from the goal node (40000 > 16384) forces a new search.
    if (distance_squared(graph.nodes[route.goal_node].position, item.position) <= kItemGoalReachSquared &&
        route.route[0] != kNoNode) {
      return;
    }
    route.goal_node = kNoNode;
  }
  // While waiting, goal_node may stay kNoNode, and navigate then wanders this tick.
  if (!may_search(update, kSearchWait)) return;
  const NearestNodeResult goal = nearest_node(update, item.position, large);
  if (!goal.found) return;
  if (search_route(update, route, goal.node, large, find_route)) {
    route.goal_node = goal.node;
  } else {
    // An unreachable item is forgotten, so later ticks fall through to patrol or combat.
    route.goal_node = kNoNode;
    update.actor.item_goal = kNoIndex;
  }
}

void patrol(ActorUpdate& update, ActorRoute& route, bool large) {
  // With no goal, the patrol node after the current one becomes the goal. With a goal and route
  // left there is nothing to do. With a goal whose route is used up, that goal is searched again.
  if (route.goal_node == kNoNode) {
    route.goal_node = next_patrol_goal(update, route.current_node, large);
  } else if (route.route[0] != kNoNode) {
    return;
  }
  if (!may_search(update, kPatrolSearchWait)) return;
  // If that search fails, or no goal was found, the next patrol node after the goal is tried in
  // the same tick. That makes up to two searches, both counted.
  if (route.goal_node != kNoNode && search_route(update, route, route.goal_node, large, find_patrol_route)) return;
  route.goal_node = next_patrol_goal(update, route.goal_node, large);
  if (route.goal_node != kNoNode) search_route(update, route, route.goal_node, large, find_patrol_route);
}

// Without a goal: the neighbour most nearly ahead (the first of equals).
void wander(const ActorUpdate& update, ActorRoute& route, bool large) {
  const GlobalNavigationGraph& graph = update.level.navigation_graph;
  const Vec3& position = update.actor.position;
  // Facing vector in the horizontal plane: yaw 0 faces +y.
  const float ahead_x = -f32_sin(update.actor.yaw);
  const float ahead_y = f32_cos(update.actor.yaw);
  float best = -std::numeric_limits<float>::infinity();
  std::uint16_t chosen = kNoNode;
  for (const NavLink link : node_links(graph, route.current_node)) {
    const std::uint16_t target = nav_link_target(link);
    if (!node_usable(graph, target, large)) continue;
    const Vec3& n = graph.nodes[target].position;
    const float dx = n[0] - position[0];
    const float dy = n[1] - position[1];
    const float length = f32_sqrt(dx * dx + dy * dy);
    // A neighbour straight above or below (zero horizontal length) has no direction and is
    // skipped, and so is a NaN length.
    if (!(length > 0)) continue;
    // The cosine of the angle between facing and the way to the node: 1 straight ahead, -1
    // straight behind. The strict > keeps the first of equal candidates.
    const float alignment = (ahead_x * dx + ahead_y * dy) / length;
    if (alignment > best) {
      best = alignment;
      chosen = target;
    }
  }
  // With no usable neighbour, route and goal stay empty.
  if (chosen != kNoNode) step_to_node(route, chosen);
}

}  // namespace

bool actor_is_large(const ActorOperation& operation, const GlobalNavigationGraph& graph) {
  if (operation.animation_kind == AnimationKind::none) return false;
  const AnimationPart& a = operation.animation;
  const Box3& standing = graph.standing_box;
  // The animation box is centred at add_* with half-sizes szer_* on each axis.
  const float centre[3] = {static_cast<float>(a.add_x), static_cast<float>(a.add_y), static_cast<float>(a.add_z)};
  const float half[3] = {static_cast<float>(a.szer_x), static_cast<float>(a.szer_y), static_cast<float>(a.szer_z)};
  const float low[3] = {standing.min_x, standing.min_y, standing.min_z};
  const float high[3] = {standing.max_x, standing.max_y, standing.max_z};
  for (int axis = 0; axis < 3; ++axis) {
    // Any face outside the standing box makes the actor large. For example, with standing max_z
    // 64, add_z 40 and szer_z 30 the top is at 70, so the actor is large. The negated tests also
    // count NaN as large.
    if (!(centre[axis] - half[axis] >= low[axis]) || !(centre[axis] + half[axis] <= high[axis])) return true;
  }
  return false;
}

void store_route(ActorRoute& route, std::span<const std::uint16_t> nodes) {
  // Longer routes are cut to the array's length.
  const std::size_t kept = std::min(nodes.size(), route.route.size());
  std::copy_n(nodes.begin(), kept, route.route.begin());
  std::fill(route.route.begin() + static_cast<std::ptrdiff_t>(kept), route.route.end(), kNoNode);
}

void step_to_node(ActorRoute& route, std::uint16_t node) {
  route.route.fill(kNoNode);
  route.route[0] = node;
  route.goal_node = node;
}

bool may_search(const ActorUpdate& update, std::uint32_t wait) {
  // Adding in 64 bits keeps the sum from wrapping. For example, after a search at tick 100 with
  // kSearchWait 30, the next may start at tick 130.
  return update.world.tick >= std::uint64_t{update.route->search_tick} + wait &&
         route_search_may_start(update.budget);
}

void record_search(ActorUpdate& update, std::uint64_t closed) {
  update.route->search_tick = update.world.tick;
  update.budget.expansions += closed;
}

NearestNodeResult nearest_node(const ActorUpdate& update, const Vec3& position, bool large) {
  const LoadedLevel& level = update.level;
  return find_nearest_node_for_actor(level.navigation_graph, level_polygon_tree(level), level_polygons(level),
                                     update.world.disabled_polygons, position, large);
}

void navigate(ActorUpdate& update) {
  // Dead actors, actors without a route and actors not steering over the graph do nothing here.
  if (!update.route || update.actor.health == 0 || !steers_over_graph(update.operation())) return;
  ActorRoute& route = *update.route;
  const GlobalNavigationGraph& graph = update.level.navigation_graph;
  // Nodes of a loaded state that the graph does not have are forgotten.
  if (route.current_node >= graph.nodes.size()) route.current_node = kNoNode;
  // The same applies to the goal.
  if (route.goal_node >= graph.nodes.size()) route.goal_node = kNoNode;
  // One out-of-range entry voids the whole route.
  if (std::any_of(route.route.begin(), route.route.end(),
                  [&](std::uint16_t node) { return node != kNoNode && node >= graph.nodes.size(); })) {
    route.route.fill(kNoNode);
  }

  const bool large = actor_is_large(update.operation(), graph);
  update_current_node(update, route, large);
  if (route.current_node == kNoNode) return;
  // Reaching the goal clears it so a new one is chosen this tick.
  if (route.goal_node == route.current_node) route.goal_node = kNoNode;

  const ActorState& actor = update.actor;
  // An item in range of the actor table outranks everything else. Combat is chosen only when the
  // actor is alerted and has a last-seen position, otherwise it patrols.
  if (actor.item_goal < update.world.actors.size()) {
    head_for_item(update, route, large);
  } else if (!(actor.alerted == 1 && actor.last_seen)) {
    patrol(update, route, large);
  } else {
    position_for_combat(update, large);
  }
  // This covers every branch above that ended without a goal.
  if (route.goal_node == kNoNode) wander(update, route, large);
}

}  // namespace vb
