/*
 * Chooses where on the navigation graph an actor moves while fighting a target it has seen.
 * position_for_combat runs CombatPositioning once for each call. It derives a distance band from
 * trzymaj_dystans, then, depending on panika, health, ammunition and sight, it flees, keeps a good
 * goal, retreats, approaches, strafes or follows the last seen place. Each path writes its route
 * and goal into the actor's route. The flood searches use the update's budget context, are counted
 * with record_search, and run only when may_search allows.
 */
#include <array>
#include <limits>
#include <span>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "world/actors/actor_queries.h"
#include "world/actors/actor_stage_hooks.h"
#include "world/navigation/actor_navigation.h"
#include "world/navigation/navigation_floods.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr float kDistanceStep = 24.0f;  // a step of "trzymaj_dystans" in world units
constexpr float kRetreatCostFactor = 2.5f;
constexpr std::size_t kApproachListCapacity = 16;

float distance_squared(const Vec3& a, const Vec3& b) {
  const Vec3 d = vector_math::sub(a, b);
  return vector_math::dot(d, d);
}

// The squared distances from the target that the actor keeps: the band it stands in
// (inner..outer) and the one it prefers (near_min..near_max), from its keep-distance value.
struct CombatDistances {
  float near_min = 0;
  float near_max = 0;
  float inner = 0;  // not squared: the retreat's cost limit grows with it
  float inner_squared = 0;
  float outer_squared = 0;
};

CombatDistances combat_distances(std::uint32_t keep_distance) {
  // In f32 before anything is subtracted, so that small values do not wrap around.
  const auto d = static_cast<float>(keep_distance);
  // Keep distance 5 gives a preferred range of 96..216 and a band of 72..264. From 0 to 2 near_min
  // falls back to one step of 24, and from 0 to 3 inner does too.
  const float near_min = d - 1 > 1 ? kDistanceStep * (d - 1) : kDistanceStep;
  const float near_max = kDistanceStep * (d + 4);
  const float inner = d - 2 > 1 ? kDistanceStep * (d - 2) : kDistanceStep;
  const float outer = kDistanceStep * (d + 6);
  // near_min and near_max are stored squared like the band limits, despite their names.
  return CombatDistances{near_min * near_min, near_max * near_max, inner, inner * inner, outer * outer};
}

class CombatPositioning {
 public:
  // Dereferences update.route and actor.last_seen, which position_for_combat checks first; target_
  // is the last seen place and aim_ the eye point aimed at there.
  CombatPositioning(ActorUpdate& update, bool large)
      : update_(update),
        route_(*update.route),
        graph_(update.level.navigation_graph),
        large_(large),
        target_(*update.actor.last_seen),
        aim_(target_eye_point(update.actor.target, update.entities, update.world, target_)),
        distances_(combat_distances(update.description.trzymaj_dystans)) {}

  void run() {
    // A goal whose route is empty, with its first slot at kNoNode, is dropped so that the paths
    // below may pick afresh.
    if (route_.goal_node != kNoNode && route_.route[0] == kNoNode) route_.goal_node = kNoNode;
    const ActorState& actor = update_.actor;
    const std::uint32_t panic = update_.description.panika;
    // With panika 0 the actor always fights; otherwise health must exceed it and ammunition must
    // remain, so panika 30 with health 25 flees.
    const bool fights = panic == 0 || (static_cast<std::uint32_t>(actor.health) > panic && actor.ammunition != 0);
    if (!fights) {
      flee();
    } else if (actor.sees_target == 1) {
      fight_in_sight();
    } else {
      follow_unseen();
    }
  }

 private:
  const Vec3& node_position(std::uint16_t node) const { return graph_.nodes[node].position; }

  bool clear_shot(std::uint16_t node) const {
    return clear_shot_from(update_.level, update_.world, update_.description, update_.actor.operation, aim_,
                           node_position(node));
  }

  bool in_band(std::uint16_t node) const {
    const float d = distance_squared(node_position(node), target_);
    return distances_.inner_squared <= d && d <= distances_.outer_squared;
  }

  // Stores a flood's route to `node` and heads for it, when the route has nodes.
  void take_searched_node(std::uint16_t node) {
    const RouteView found = route_to_searched_node(update_.budget.context, node);
    if (!found || found->empty()) return;
    store_route(route_, *found);
    route_.goal_node = node;
  }

  void fight_in_sight() {
    if (route_.goal_node != kNoNode && in_band(route_.goal_node)) {
      const Vec3 eye = operation_eye_point(node_position(route_.goal_node), update_.actor.operation, update_.description);
      // The current goal is kept when it lies in the band and the shot from its eye point is
      // clear; an eye point equal to the aim skips the test.
      if (eye == aim_ || clear_shot(route_.goal_node)) return;
    }
    // Without leave to search, the actor keeps its current route for this tick.
    if (!may_search(update_, kSearchWait)) return;
    // The actor's own distance picks the move: inside the band it retreats, beyond it it
    // approaches, and within it it strafes.
    const float d = distance_squared(target_, update_.actor.position);
    if (d < distances_.inner_squared) {
      retreat();
    } else if (d > distances_.outer_squared) {
      approach();
    } else {
      strafe();
    }
  }

  void retreat() {
    RetreatSearch search;
    search.reference = target_;
    search.aim = aim_;
    search.description = &update_.description;
    search.operation = update_.actor.operation;
    search.min_distance_squared = distances_.inner_squared;
    search.max_distance_squared = distances_.outer_squared;
    // A huge keep distance gives a limit no cost reaches rather than an undefined conversion.
    search.cost_limit = saturating_f32_to_u32(kRetreatCostFactor * distances_.inner);
    search.current_node = route_.current_node;
    find_retreat_node(update_.budget.context, update_.level, update_.world, route_.current_node, large_, search);
    record_search(update_, search.counter);
    // When no node is found the route is left unchanged.
    if (search.node != kNoNode) take_searched_node(search.node);
  }

  void approach() {
    const NearestNodeResult goal = nearest_node(update_, target_, large_);
    // When no node is near the target, nothing changes.
    if (!goal.found) return;
    std::uint64_t closed = 0;
    const RouteView found =
        find_route(update_.budget.context, graph_, route_.current_node, goal.node, large_, closed);
    record_search(update_, closed);
    if (!found || found->empty()) {
      // When there is no route to the target's node, the actor steps greedily towards the target
      // instead.
      step_to_neighbour_nearest_target();
      return;
    }
    const std::span<const std::uint16_t> nodes = *found;
    // Route nodes at the preferred distance come first, then those beyond the band; the first of
    // them with a clear shot ends the walk, else the route's end does.
    std::array<std::size_t, kApproachListCapacity> near{};
    std::array<std::size_t, kApproachListCapacity> far{};
    std::size_t near_count = 0;
    std::size_t far_count = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const float d = distance_squared(node_position(nodes[i]), target_);
      if (distances_.near_min <= d && d <= distances_.near_max) {
        // Each list keeps only the first 16 matching route positions, and later ones are ignored.
        if (near_count < near.size()) near[near_count++] = i;
      } else if (d >= distances_.outer_squared) {
        if (far_count < far.size()) far[far_count++] = i;
      }
    }
    std::size_t stop = nodes.size() - 1;
    const auto first_clear = [&](const auto& list, std::size_t count) {
      for (std::size_t j = 0; j < count; ++j) {
        if (clear_shot(nodes[list[j]])) return list[j];
      }
      // nodes.size() marks that no listed node has a clear shot.
      return nodes.size();
    };
    if (const std::size_t k = first_clear(near, near_count); k < nodes.size()) {
      stop = k;
    } else if (const std::size_t k2 = first_clear(far, far_count); k2 < nodes.size()) {
      stop = k2;
    }
    route_.goal_node = nodes[stop];
    // The route is cut to end at the chosen node: stop 3 keeps 4 nodes.
    store_route(route_, nodes.first(stop + 1));
  }

  void step_to_neighbour_nearest_target() {
    float best = std::numeric_limits<float>::infinity();
    std::uint16_t chosen = kNoNode;
    for (const NavLink link : node_links(graph_, route_.current_node)) {
      const std::uint16_t node = nav_link_target(link);
      if (!node_usable(graph_, node, large_)) continue;
      const float d = distance_squared(node_position(node), target_);
      if (d < best) {
        best = d;
        chosen = node;
      }
    }
    // When no neighbour is usable, the route is left unchanged.
    if (chosen != kNoNode) step_to_node(route_, chosen);
  }

  void strafe() {
    StrafeSearch search;
    search.target = target_;
    search.actor_position = update_.actor.position;
    search.max_distance_squared = distances_.outer_squared;
    search.min_distance_squared = distances_.inner_squared;
    search.current_node = route_.current_node;
    search.preferred_min_squared = distances_.near_min;
    search.preferred_max_squared = distances_.near_max;
    find_strafe_nodes(update_.budget.context, graph_, route_.current_node, large_, search);
    record_search(update_, search.counter);
    // Preferred-distance nodes are tried before the rest of the band.
    std::uint16_t chosen = pick_in_random_order(search.preferred, search.preferred_count);
    if (chosen == kNoNode) chosen = pick_in_random_order(search.other, search.other_count);
    if (chosen != kNoNode) take_searched_node(chosen);
  }

  // Tries the candidates in an order drawn as it goes (one draw per candidate tried): the
  // first with a clear shot.
  std::uint16_t pick_in_random_order(std::array<std::uint16_t, kStrafeListCapacity>& list, std::uint32_t count) {
    for (std::uint32_t j = 0; j < count; ++j) {
      // Draws from the untried rest, so count 4 draws modulo 4, 3, 2 and 1 until a clear shot is
      // found; count - j is never 0.
      const std::uint32_t r = next_random(update_.world) % (count - j);
      std::swap(list[j], list[j + r]);
      if (clear_shot(list[j])) return list[j];
    }
    return kNoNode;
  }

  void follow_unseen() {
    if (!may_search(update_, kSearchWait)) return;
    const NearestNodeResult goal = nearest_node(update_, target_, large_);
    // When the actor is already heading to that node with route left, no new search is made.
    if (!goal.found || (goal.node == route_.goal_node && route_.route[0] != kNoNode)) return;
    std::uint64_t closed = 0;
    const RouteView found =
        find_route(update_.budget.context, graph_, route_.current_node, goal.node, large_, closed);
    record_search(update_, closed);
    if (!found || found->empty()) return;
    store_route(route_, *found);
    route_.goal_node = found->back();
  }

  void flee() {
    // A goal already at or beyond the band's outer edge is kept.
    if (route_.goal_node != kNoNode &&
        distance_squared(node_position(route_.goal_node), target_) >= distances_.outer_squared) {
      return;
    }
    const Vec3& position = update_.actor.position;
    const float tx = target_[0] - position[0];
    const float ty = target_[1] - position[1];
    // The small addend keeps the division finite when the actor stands on the target's x and y.
    const float length = f32_sqrt(tx * tx + ty * ty) + 0.0001f;
    const float ux = tx / length;
    const float uy = ty / length;
    // The neighbour most nearly straight away from the target.
    float best = std::numeric_limits<float>::infinity();
    std::uint16_t chosen = kNoNode;
    for (const NavLink link : node_links(graph_, route_.current_node)) {
      const std::uint16_t node = nav_link_target(link);
      if (!node_usable(graph_, node, large_)) continue;
      const float vx = node_position(node)[0] - position[0];
      const float vy = node_position(node)[1] - position[1];
      const float s = ux * vx + uy * vy;
      // Only neighbours lying away from the target count, and the most negative cosine wins; s < 0
      // also rules out a neighbour at the actor's own x and y, so the division below never divides
      // by zero.
      if (!(s < 0)) continue;
      const float away = s / f32_sqrt(vx * vx + vy * vy);
      if (away < best) {
        best = away;
        chosen = node;
      }
    }
    if (chosen != kNoNode) {
      step_to_node(route_, chosen);
      return;
    }
    // The flood search runs only when no neighbour leads away from the target.
    if (!may_search(update_, kSearchWait)) return;
    FleeSearch search;
    search.threat = target_;
    search.min_distance_squared = distances_.outer_squared;
    search.current_node = route_.current_node;
    find_flee_node(update_.budget.context, graph_, route_.current_node, large_, search);
    record_search(update_, search.counter);
    if (search.node != kNoNode) take_searched_node(search.node);
  }

  ActorUpdate& update_;
  ActorRoute& route_;
  const GlobalNavigationGraph& graph_;
  bool large_;
  Vec3 target_;
  Vec3 aim_;
  CombatDistances distances_;
};

}  // namespace

void position_for_combat(ActorUpdate& update, bool large) {
  // Without a route or a last seen place the actor's route is left as it is.
  if (!update.route || !update.actor.last_seen) return;
  CombatPositioning(update, large).run();
}

}  // namespace vb
