#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/box3.h"
#include "level/bbox_tree.h"
#include "level/global_navigation_graph.h"
#include "scene/debug_line.h"

namespace vb {

using DebugLineList = std::vector<DebugLine>;

// Colours of the tree views by depth mod 9.
inline constexpr std::array<DebugColour, 9> kDebugColourTable{{{255, 0, 0},
                                                               {170, 85, 0},
                                                               {85, 170, 0},
                                                               {0, 255, 0},
                                                               {0, 170, 85},
                                                               {0, 85, 170},
                                                               {0, 0, 255},
                                                               {85, 0, 170},
                                                               {170, 0, 85}}};

inline constexpr DebugColour kNavNodeColour{32, 200, 32};
inline constexpr DebugColour kLargeNavNodeColour{16, 144, 16};
inline constexpr DebugColour kNavLinkColour{200, 200, 32};

// The boxes of the nodes at depth `level` and their children, with lines from each such
// node's centre to its children's centres.
template <class Item>
void draw_bbox_tree_level_debug(const BBoxTree<Item>& tree, std::uint64_t level, DebugLineList& lines);

// The boxes of the nodes that hold the point, coloured by depth.
template <class Item>
void draw_bbox_tree_point_debug(const BBoxTree<Item>& tree, const Vec3& point, DebugLineList& lines);

// A node as a box on its floor with a pyramid to its top, and a line along each of its links.
// Links and targets outside the graph's lists are left out.
void draw_navgraph_debug(const GlobalNavigationGraph& graph, std::uint32_t node, DebugLineList& lines);

}  // namespace vb
