#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/console_log.h"
#include "level/navigation_build.h"
#include "support/navigation_test_level.h"
#include "support/capture_output.h"

namespace vb::test {

// Builds the graph with its log lines kept out of the test output.
inline std::optional<GlobalNavigationGraph> build_quietly(const NavigationTestLevel& level, bool fast = false,
                                                          std::uint32_t threads = navigation_worker_thread_count()) {
  CapturedStdout out;
  ConsoleLog log;
  return build_global_navigation_graph(level.view(), fast, log, 1000000000u, threads);
}

// The node at exactly this position, kNoNode when there is none.
inline std::uint16_t node_at(const GlobalNavigationGraph& graph, const Vec3& position) {
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    if (graph.nodes[i].position == position) return static_cast<std::uint16_t>(i);
  }
  return kNoNode;
}

// The node nearest to (x, y) horizontally, the first of equals; kNoNode for an empty graph.
inline std::uint16_t node_above(const GlobalNavigationGraph& graph, float x, float y) {
  std::uint16_t best = kNoNode;
  float best_distance = 0;
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    const float dx = graph.nodes[i].position[0] - x, dy = graph.nodes[i].position[1] - y;
    if (best == kNoNode || dx * dx + dy * dy < best_distance) {
      best = static_cast<std::uint16_t>(i);
      best_distance = dx * dx + dy * dy;
    }
  }
  return best;
}

inline std::optional<NavLink> link_between(const GlobalNavigationGraph& graph, std::uint16_t from, std::uint16_t to) {
  const NavNode& node = graph.nodes[from];
  for (std::uint32_t k = node.first_link; k < node.first_link + node.link_count; ++k) {
    if (nav_link_target(graph.links[k]) == to) return graph.links[k];
  }
  return std::nullopt;
}

// Whether links lead from one node to the other, over any number of nodes.
inline bool route_exists(const GlobalNavigationGraph& graph, std::uint16_t from, std::uint16_t to) {
  std::vector<bool> seen(graph.nodes.size(), false);
  std::vector<std::uint16_t> open{from};
  seen[from] = true;
  while (!open.empty()) {
    const std::uint16_t node = open.back();
    open.pop_back();
    if (node == to) return true;
    const NavNode& at = graph.nodes[node];
    for (std::uint32_t k = at.first_link; k < at.first_link + at.link_count; ++k) {
      const std::uint16_t next = nav_link_target(graph.links[k]);
      if (!seen[next]) {
        seen[next] = true;
        open.push_back(next);
      }
    }
  }
  return false;
}

// Every link whose two ends lie on opposite sides of x = `x`.
inline std::size_t links_crossing_x(const GlobalNavigationGraph& graph, float x) {
  std::size_t crossing = 0;
  for (const NavNode& node : graph.nodes) {
    for (std::uint32_t k = node.first_link; k < node.first_link + node.link_count; ++k) {
      const float target_x = graph.nodes[nav_link_target(graph.links[k])].position[0];
      if ((node.position[0] < x) != (target_x < x)) ++crossing;
    }
  }
  return crossing;
}

}  // namespace vb::test
