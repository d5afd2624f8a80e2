#pragma once

#include <cstdint>
#include <span>

#include "level/navigation_nearest.h"
#include "world/actors/actor_update.h"

namespace vb {

// Ticks an actor waits after a search before the next one: after any search, for a pursuit,
// an item or a flood; for a patrol route.
inline constexpr std::uint32_t kSearchWait = 30;
inline constexpr std::uint32_t kPatrolSearchWait = 15;

// Whether the actor in `operation` is too big for the graph's standing box and must keep to
// large nodes this tick. An operation without animation is never large.
bool actor_is_large(const ActorOperation& operation, const GlobalNavigationGraph& graph);

// Keeps the first 16 nodes of a route (the rest of the entries empty).
void store_route(ActorRoute& route, std::span<const std::uint16_t> nodes);

// Heads for one neighbouring node: it becomes the goal and the whole route.
void step_to_node(ActorRoute& route, std::uint16_t node);

// Whether the actor may search now: its wait since the last search is over and the tick's
// searches have room left.
bool may_search(const ActorUpdate& update, std::uint32_t wait);

// After a search: it was made now and its closed nodes count against the tick's budget.
void record_search(ActorUpdate& update, std::uint64_t closed);

// The nearest node a standing actor at `position` reaches (large ones only for a large actor).
NearestNodeResult nearest_node(const ActorUpdate& update, const Vec3& position, bool large);

// The graph stage of a living navigating actor whose operation steers it over the graph: it
// keeps its current node, heads for its item, its next patrol node or (alerted, knowing where
// the target was) a fighting position, searching routes within the tick's budget, and when it
// has no goal it wanders to the neighbour most nearly ahead.
void navigate(ActorUpdate& update);

}  // namespace vb
