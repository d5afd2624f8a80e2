/*
 * Builds small navigation graphs by hand for tests. NavGraphBuilder keeps nodes and per-node link
 * lists in parallel vectors. build flattens those lists into one link array, sets each node's
 * first link and link count, and builds the node tree over all nodes. line_graph, grid_graph and
 * walled_grid_graph lay out fixed shapes with that builder.
 */
#include "support/world/navigation_graphs.h"

#include <algorithm>

#include "level/navigation_node_tree.h"

namespace vb::test {

// Each node gets an empty link list at the same index, so links_ stays parallel to nodes_. Its
// first_link and link_count stay zero until build fills them in.
std::uint16_t NavGraphBuilder::node(const Vec3& position, bool large) {
  nodes_.push_back(NavNode{position, 0, 0, large ? kNavNodeLarge : std::uint8_t{0}});
  links_.emplace_back();
  return static_cast<std::uint16_t>(nodes_.size() - 1);
}

// `from` must be an index already returned by node; adding the same pair twice gives two links.
void NavGraphBuilder::link(std::uint16_t from, std::uint16_t to, std::uint16_t cost) {
  links_[from].emplace_back(to, cost);
}

void NavGraphBuilder::link_both(std::uint16_t a, std::uint16_t b, std::uint16_t cost) {
  link(a, b, cost);
  link(b, a, cost);
}

// Copies at most as many nodes as the record's arrays hold. Extra nodes are dropped, and unfilled
// entries keep the record's default values.
void NavGraphBuilder::patrol(const std::vector<std::uint16_t>& nodes, const std::vector<std::uint16_t>& large_nodes) {
  PatrolNavigationInfo info;
  std::copy_n(nodes.begin(), std::min(nodes.size(), info.nodes.size()), info.nodes.begin());
  std::copy_n(large_nodes.begin(), std::min(large_nodes.size(), info.large_nodes.size()), info.large_nodes.begin());
  patrols_.push_back(info);
}

// Links are laid out node by node in index order. Example: node 0 has links to 1 and 2, and node 1
// has one link. Node 0 gets first_link 0 and link_count 2; node 1 gets first_link 2 and link_count
// 1.
GlobalNavigationGraph NavGraphBuilder::build() const {
  GlobalNavigationGraph graph;
  graph.nodes = nodes_;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    graph.nodes[i].first_link = static_cast<std::uint32_t>(graph.links.size());
    graph.nodes[i].link_count = static_cast<std::uint8_t>(links_[i].size());
    for (const auto& [to, cost] : links_[i]) graph.links.push_back(make_nav_link(to, cost));
  }
  std::vector<std::uint16_t> ids(nodes_.size());
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::uint16_t>(i);
  // The tree covers every node and is skipped for an empty graph.
  if (!ids.empty()) build_navgraph_tree(graph.node_tree, ids, graph.nodes);
  graph.patrol_infos = patrols_;
  return graph;
}

GlobalNavigationGraph line_graph() {
  NavGraphBuilder builder;
  for (int i = 0; i < 5; ++i) builder.node({64.0f * static_cast<float>(i + 1), 256, kGraphFloor});
  for (std::uint16_t i = 0; i + 1 < 5; ++i) builder.link_both(i, static_cast<std::uint16_t>(i + 1), 64);
  return builder.build();
}

GlobalNavigationGraph grid_graph(std::uint16_t columns, std::uint16_t rows, std::uint16_t large_from_column) {
  NavGraphBuilder builder;
  for (std::uint16_t row = 0; row < rows; ++row) {
    for (std::uint16_t column = 0; column < columns; ++column) {
      builder.node({32 + kGridSpacing * column, 32 + kGridSpacing * row, kGraphFloor}, column >= large_from_column);
    }
  }
  // Indices are row-major. In a 3-by-2 grid, column 1 of row 1 is node 4, linked to 3, 5 and 1,
  // with no link below because it is on the last row.
  const auto at = [&](int column, int row) { return static_cast<std::uint16_t>(row * columns + column); };
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::uint16_t here = at(column, row);
      if (column > 0) builder.link(here, at(column - 1, row), 64);
      if (column + 1 < columns) builder.link(here, at(column + 1, row), 64);
      if (row > 0) builder.link(here, at(column, row - 1), 64);
      if (row + 1 < rows) builder.link(here, at(column, row + 1), 64);
    }
  }
  return builder.build();
}

GlobalNavigationGraph walled_grid_graph(std::uint16_t side, std::uint16_t wall) {
  NavGraphBuilder builder;
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      builder.node({kGridSpacing * static_cast<float>(column), kGridSpacing * static_cast<float>(row), 0});
    }
  }
  const auto at = [&](int column, int row) { return static_cast<std::uint16_t>(row * side + column); };
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      // Horizontal links across the wall exist only on the last row. With side 4 and wall 1,
      // columns 1 and 2 are joined only on row 3, while vertical links are all present.
      if (column + 1 < side && (column != wall || row == side - 1)) builder.link_both(at(column, row), at(column + 1, row), 64);
      if (row + 1 < side) builder.link_both(at(column, row), at(column, row + 1), 64);
    }
  }
  return builder.build();
}

}  // namespace vb::test
