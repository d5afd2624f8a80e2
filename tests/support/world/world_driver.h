#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "level/loaded_level.h"
#include "support/world/test_game.h"
#include "world/navigation/route_search.h"
#include "world_state/player_command.h"
#include "world_state/world_state.h"

namespace vb::test {

// A map of a test game started as the level start starts it: loaded, its navigation graph
// built when asked (it takes a while on larger levels without optimisation), its world set up
// at the skill (no warm-up ticks).
struct TestLevel {
  LoadedLevel level;
  WorldState world;
  RouteSearchContext route_search;
};
enum class NavigationGraph { skip, build };
TestLevel start_test_level(TestGame& game, std::uint32_t map, std::uint32_t skill,
                           NavigationGraph graph = NavigationGraph::skip, const PlayerState* carried = nullptr);

// One world tick per command, in order.
void run_ticks(TestGame& game, TestLevel& level, std::span<const PlayerCommand> commands);

// A varied command list: turning, walking and strafing, running, crouching, jumping, firing,
// kicking, weapon choices and presses, changing every few ticks; the same for the same length.
std::vector<PlayerCommand> scripted_commands(std::size_t ticks);

// A hash of every member of the world state. Records of absent pool slots and the members of
// inactive actors carry no meaning and are left out, so a state and its copy hash alike.
std::uint64_t hash_world_state(const WorldState& world);

}  // namespace vb::test
