#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/filled_array.h"
#include "level/bbox_tree.h"
#include "world_state/world_codes.h"

namespace vb {

// A place where an actor can stand: the feet point of the standing box.
struct NavNode {
  Vec3 position{};
  std::uint32_t first_link = 0;
  std::uint8_t link_count = 0;
  std::uint8_t flags = 0;

  friend bool operator==(const NavNode&, const NavNode&) = default;
};

inline constexpr std::uint8_t kNavNodeLarge = 1;  // a large actor's box fits here

// A link to a node: target in the low 16 bits, cost (walking length, rounded up) in the high.
using NavLink = std::uint32_t;

constexpr NavLink make_nav_link(std::uint16_t target, std::uint16_t cost) {
  return static_cast<NavLink>(target) | (static_cast<NavLink>(cost) << 16);
}
constexpr std::uint16_t nav_link_target(NavLink link) { return static_cast<std::uint16_t>(link & 0xffffu); }
constexpr std::uint16_t nav_link_cost(NavLink link) { return static_cast<std::uint16_t>(link >> 16); }

inline constexpr std::uint32_t kPatrolNavigationPoints = 16;

// The nodes nearest to each point of one patrol list; kNoNode where there is none.
struct PatrolNavigationInfo {
  std::array<std::uint16_t, kPatrolNavigationPoints> nodes =
      filled_array<std::uint16_t, kPatrolNavigationPoints>(kNoNode);
  std::array<std::uint16_t, kPatrolNavigationPoints> large_nodes =
      filled_array<std::uint16_t, kPatrolNavigationPoints>(kNoNode);

  friend bool operator==(const PatrolNavigationInfo&, const PatrolNavigationInfo&) = default;
};

// Node indices are u16 and kNoNode means none, so a graph holds fewer nodes than that.
inline constexpr std::uint32_t kMaxNavNodes = 0xffffu;

using NavNodeTree = BBoxTree<std::uint16_t>;

// The level's graph of standing places and the walkable links between them.
struct GlobalNavigationGraph {
  Box3 standing_box{-15.0f, -15.0f, -64.0f, 15.0f, 15.0f, 0.0f};
  Box3 large_box{-49.0f, -49.0f, -128.0f, 49.0f, 49.0f, 0.0f};
  float grid_size = 64.0f;
  std::vector<NavNode> nodes;
  NavNodeTree node_tree;
  std::vector<NavLink> links;
  std::vector<PatrolNavigationInfo> patrol_infos;  // one per patrol list of the map
};

}  // namespace vb
