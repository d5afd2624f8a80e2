#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "level/bbox_tree.h"
#include "level/global_navigation_graph.h"

namespace vb {

// A feet position found for the graph, before near repeats are dropped.
using NavCandidateNode = Vec3;

using NavCandidateTree = BBoxTree<std::uint32_t>;

inline constexpr std::size_t kNavPointTreeLeafSize = 8;

// A point's box: both corners at the point.
Box3 point_box(const Vec3& point);

// Trees over points (leaf size 8) built by the one box-tree rule. Each sorts `ids` into the
// order of the tree's item list and returns the index of the node made for them.
std::uint32_t build_candidate_tree(NavCandidateTree& tree, std::span<std::uint32_t> ids,
                                   std::span<const NavCandidateNode> candidates);
std::uint32_t build_navgraph_tree(NavNodeTree& tree, std::span<std::uint16_t> ids, std::span<const NavNode> nodes);

// Whether a candidate whose bit is set in `kept` lies less than 4 units away horizontally and
// less than 16 vertically from `position`.
bool bbox_tree_radius_query(const NavCandidateTree& tree, std::span<const NavCandidateNode> candidates,
                            const std::vector<bool>& kept, const Vec3& position);

}  // namespace vb
