/*
 * Builds bounding-box trees over navigation points by giving each point a box of zero size, and
 * answers whether a kept candidate lies inside a short upright cylinder around a position, walking
 * the candidate tree with that cylinder's bounding box.
 */
#include "level/navigation_node_tree.h"

#include "level/bbox_tree_build.h"
#include "level/detail/point_tree_walk.h"

namespace vb {

Box3 point_box(const Vec3& point) { return Box3{point[0], point[1], point[2], point[0], point[1], point[2]}; }

std::uint32_t build_candidate_tree(NavCandidateTree& tree, std::span<std::uint32_t> ids,
                                   std::span<const NavCandidateNode> candidates) {
  return build_bbox_tree(tree, ids, kNavPointTreeLeafSize,
                         [candidates](std::uint32_t id) { return point_box(candidates[id]); });
}

std::uint32_t build_navgraph_tree(NavNodeTree& tree, std::span<std::uint16_t> ids, std::span<const NavNode> nodes) {
  return build_bbox_tree(tree, ids, kNavPointTreeLeafSize,
                         [nodes](std::uint16_t id) { return point_box(nodes[id].position); });
}

bool bbox_tree_radius_query(const NavCandidateTree& tree, std::span<const NavCandidateNode> candidates,
                            const std::vector<bool>& kept, const Vec3& position) {
  // The box holds the whole cylinder (radius 4, half-height 16), so the walk reaches every leaf
  // that could hold a near candidate.
  const Box3 query{position[0] - 4.0f, position[1] - 4.0f, position[2] - 16.0f,
                   position[0] + 4.0f, position[1] + 4.0f, position[2] + 16.0f};
  return detail::walk_box_tree(tree, 0, query, [&](std::uint32_t id) {
    if (id >= candidates.size() || !kept[id]) return false;
    const Vec3& other = candidates[id];
    const float dx = other[0] - position[0];
    const float dy = other[1] - position[1];
    const float dz = other[2] - position[2];
    // The square query box is wider than the circle: a candidate at dx = 3, dy = 3 gives 18, not
    // below 16, so it is not near even though the walk reached it.
    return dx * dx + dy * dy < 16.0f && dz < 16.0f && dz > -16.0f;
  });
}

}  // namespace vb
