#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "level/global_navigation_graph.h"

namespace vb::test {

// A navigation graph made by hand: nodes, one-way links in the order given (each node's links
// kept together), its node tree and its patrol records. Fast where building a graph from the
// geometry is slow (unoptimised builds).
class NavGraphBuilder {
 public:
  std::uint16_t node(const Vec3& position, bool large = false);
  // A link from `from` to `to`; links of one node keep the order they were added in.
  void link(std::uint16_t from, std::uint16_t to, std::uint16_t cost);
  void link_both(std::uint16_t a, std::uint16_t b, std::uint16_t cost);
  // A patrol record: its node list for ordinary actors and the one for large actors.
  void patrol(const std::vector<std::uint16_t>& nodes, const std::vector<std::uint16_t>& large_nodes = {});

  GlobalNavigationGraph build() const;

 private:
  std::vector<NavNode> nodes_;
  std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>> links_;
  std::vector<PatrolNavigationInfo> patrols_;
};

// Nodes on the arena floors (z 256) of the fixtures:
// five nodes in a line along x at y 256, x 64, 128, ..., 320, linked both ways at cost 64;
GlobalNavigationGraph line_graph();
// a grid of `columns` x `rows` nodes 64 apart from (32, 32), node index = row * columns +
// column, linked both ways to its four neighbours (cost 64) in the order -x, +x, -y, +y; the
// nodes with column >= `large_from_column` are large.
GlobalNavigationGraph grid_graph(std::uint16_t columns, std::uint16_t rows, std::uint16_t large_from_column);

// a grid of `side` x `side` nodes 64 apart from (0, 0, 0), node index = row * side + column,
// linked both ways to its neighbours, with a wall of missing links between column `wall` and
// the next that is open only on the last row: a search from column 0 to the far side of the
// wall must first flood the near side.
GlobalNavigationGraph walled_grid_graph(std::uint16_t side, std::uint16_t wall);

inline constexpr float kGraphFloor = 256.0f;
inline constexpr float kGridSpacing = 64.0f;

}  // namespace vb::test
