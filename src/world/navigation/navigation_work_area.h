#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/box3.h"
#include "world/navigation/route_search.h"

namespace vb {

// A box the frame preparation draws to show a navigation node found by a debug command.
struct NavDebugBox {
  Box3 box;
  std::array<std::uint8_t, 3> colour{};  // red, green, blue

  friend bool operator==(const NavDebugBox&, const NavDebugBox&) = default;
};

// The host's navigation data for one run: the search scratch that every world tick and the
// debug searches share, what the debug commands show, and the clock they time themselves by.
// Main thread only.
struct NavigationWorkArea {
  std::uint64_t counter_frequency = 0;  // ticks per second of the performance counter
  // Asked while a level's navigation graph is built; true gives the level load up (the
  // program's: the player asked to quit). Empty: loads run to their end.
  std::function<bool()> quit_requested;
  RouteSearchContext route_search;
  std::vector<NavDebugBox> nearby_nodes;  // emptied by each debug command
  std::optional<Vec3> target;             // set by debug_set_navigation_target
};

}  // namespace vb
