#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/global_navigation_graph.h"
#include "level/navigation_build_stop.h"
#include "level/navigation_level.h"
#include "level/polygon_plane_cache.h"

namespace vb {

// The links of one node within its slice's own link list.
struct NavLinkRange {
  std::uint32_t first_link = 0;
  std::uint8_t link_count = 0;

  friend bool operator==(const NavLinkRange&, const NavLinkRange&) = default;
};

// The links of a slice of nodes: one range per node, in node order, over `links`.
struct NavSliceLinks {
  std::size_t first_node = 0;
  std::vector<NavLinkRange> ranges;
  std::vector<NavLink> links;
};

// The planes the link tests sweep and probe with, made once for the whole links step: the
// walking box's (the standing box shrunk by 0.25 on every side) and the ground probe's.
struct NavLinkPlanes {
  PolygonPlaneCache walker;
  PolygonPlaneCache ground_probe;
};
NavLinkPlanes build_nav_link_planes(const NavigationLevel& level, const Box3& standing_box, std::uint32_t threads = 1);

// What every link test of the build reads; nothing changes it while the threads run.
struct NavLinkInput {
  const NavigationLevel& level;
  const DisabledPolygonMask& disabled;
  const std::vector<NavNode>& nodes;
  const NavNodeTree& node_tree;
  float grid_size = 64.0f;
  bool fast_reachability = false;
  Box3 standing_box;
  const NavLinkPlanes& planes;  // made for the standing box; unused (may be empty) by the fast test
  const NavigationBuildStop* stop = nullptr;  // once raised, the slices end early
};

// Links every node of [first_node, first_node + count) to the nearest neighbour it can walk to
// in each direction sector; stops between nodes once the input's stop is raised.
NavSliceLinks build_navgraph_links(const NavLinkInput& input, std::size_t first_node, std::size_t count);

// The nodes other than `node` within 3.1 grid cells horizontally and 170 units vertically, in
// tree order.
std::vector<std::uint16_t> collect_link_neighbours(const NavLinkInput& input, std::uint16_t node);

// Nearest first horizontally, by the box trees' sort (equal distances end as that sort leaves
// them).
void sort_neighbours_by_distance(std::vector<std::uint16_t>& neighbours, const std::vector<NavNode>& nodes,
                                 const Vec3& position);

}  // namespace vb
