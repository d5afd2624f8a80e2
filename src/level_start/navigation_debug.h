#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/global_navigation_graph.h"
#include "session/game_session.h"
#include "world/navigation/navigation_work_area.h"

namespace vb {

// debug_show_nearby_navigation_graph_nodes: floods the graph from the node nearest to the
// player up to a path cost of 1024 and shows every node reached, white to magenta by cost,
// then the path to the last one in green; logs the visited count and the time taken.
void show_nearby_navigation_nodes(GameSession& session);

// debug_search_route: searches a route from the player's nearest node to the navigation
// target's, shows the nodes expanded in grey and the route from red to yellow with the start
// in blue; logs the counts and the time, and "No route was found" when there is none.
void run_debug_route_search(GameSession& session);

// The A* search of the debug command, without a limit: the route from the node after `start`
// to `goal` (empty when none, or when they are the same node). Each expanded node is counted
// in `visited` and shown by a grey box.
std::vector<std::uint16_t> find_debug_route(RouteSearchContext& context, const GlobalNavigationGraph& graph,
                                            std::uint16_t start, std::uint16_t goal, std::uint64_t& visited,
                                            std::vector<NavDebugBox>& boxes);

std::string format_visited_nodes(std::uint64_t count);
std::string format_search_duration(std::uint32_t microseconds);

}  // namespace vb
