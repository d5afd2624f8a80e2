#pragma once

#include <array>
#include <cstdint>

#include "common/filled_array.h"
#include "entities/actor_description.h"
#include "level/loaded_level.h"
#include "world/navigation/route_search.h"
#include "world_state/world_state.h"

namespace vb {

// Floods over the navigation graph in order of walking cost from an actor's current node,
// looking for the cheapest node with some property. Costs are sums of link costs kept in 16
// bits, wrapping as they grow. Each flood counts its work in `counter` (the caller adds it to
// the tick's budget) and leaves its back links in the context for route_to_searched_node.

// A node at least sqrt(min_distance_squared) from the threat, other than the current node;
// gives up after 767 counted nodes.
struct FleeSearch {
  Vec3 threat{};
  float min_distance_squared = 0;
  std::uint16_t current_node = kNoNode;
  std::uint16_t node = kNoNode;  // the result
  std::uint64_t counter = 0;
};
void find_flee_node(RouteSearchContext& context, const GlobalNavigationGraph& graph, std::uint16_t start,
                    bool large_only, FleeSearch& search);

// A node other than the current node within the distance band around the reference point
// from which the actor in `operation` would see the aim point; gives up once the path cost
// exceeds `cost_limit` (the only limit: a limit of 65535 or more floods all it reaches).
struct RetreatSearch {
  Vec3 reference{};
  Vec3 aim{};
  const ActorDescription* description = nullptr;
  std::uint32_t operation = 0;
  float min_distance_squared = 0;
  float max_distance_squared = 0;
  std::uint32_t cost_limit = 0;
  std::uint16_t current_node = kNoNode;
  std::uint16_t node = kNoNode;  // the result
  std::uint64_t counter = 0;
};
void find_retreat_node(RouteSearchContext& context, const LoadedLevel& level, const WorldState& world,
                       std::uint16_t start, bool large_only, RetreatSearch& search);

// Up to `capacity` (at most 16) nodes each of two lists around the target: nodes within the
// distance band whose straight way from the actor does not pass the target closer than the
// inner distance, those within the preferred band first; ends after 48 counted nodes.
inline constexpr std::size_t kStrafeListCapacity = 16;
struct StrafeSearch {
  Vec3 target{};
  Vec3 actor_position{};
  float max_distance_squared = 0;
  float min_distance_squared = 0;
  std::uint32_t capacity = kStrafeListCapacity;
  std::uint16_t current_node = kNoNode;
  float preferred_min_squared = 0;
  float preferred_max_squared = 0;
  std::array<std::uint16_t, kStrafeListCapacity> preferred = filled_array<std::uint16_t, kStrafeListCapacity>(kNoNode);
  std::array<std::uint16_t, kStrafeListCapacity> other = filled_array<std::uint16_t, kStrafeListCapacity>(kNoNode);
  std::uint32_t preferred_count = 0;
  std::uint32_t other_count = 0;
  std::uint64_t counter = 0;
};
void find_strafe_nodes(RouteSearchContext& context, const GlobalNavigationGraph& graph, std::uint16_t start,
                       bool large_only, StrafeSearch& search);

// The route of the latest search from its start to `node`: the nodes after the start up to
// `node`, empty for the start itself; none for a node that search did not close. A view into
// `context.route`, valid until the next search.
RouteView route_to_searched_node(RouteSearchContext& context, std::uint16_t node);

// Whether an actor in `operation` standing at `feet` would have its eyes somewhere other than
// `aim` with nothing of the level between the two.
bool clear_shot_from(const LoadedLevel& level, const WorldState& world, const ActorDescription& description,
                     std::uint32_t operation, const Vec3& aim, const Vec3& feet);

}  // namespace vb
