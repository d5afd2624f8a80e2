/*
 * Reports which liquid kinds hold a point by walking the map box tree from node 0. A node whose
 * box misses the point cuts off its whole subtree, and an inner node recurses into its
 * later-indexed children. A leaf tests each listed map object's integer box. One flag array is
 * shared through the recursion, so once any object of a kind is found, that kind stays set.
 */
#include "scene/map_box_kinds.h"

#include <cstdint>

namespace vb {
namespace {

// A centre plus or minus a half extent in wrapping 32-bit integers, as f32.
float int_bound(std::int32_t centre, std::int32_t half, bool plus) {
  // Unsigned arithmetic wraps instead of overflowing: centre 0x7FFFFFFF plus half 1 gives
  // -2147483648.
  const std::uint32_t c = static_cast<std::uint32_t>(centre);
  const std::uint32_t h = static_cast<std::uint32_t>(half);
  return static_cast<float>(static_cast<std::int32_t>(plus ? c + h : c - h));
}

bool holds(float lo, float value, float hi) { return lo <= value && value <= hi; }

void walk(const MapBoxTree& tree, std::uint32_t node_index, std::span<const MapObject> objects, const Vec3& p,
          std::array<bool, 3>& kinds) {
  // A child index past the node list ends that branch instead of reading out of bounds.
  if (node_index >= tree.nodes.size()) return;
  const BBoxTreeNode& node = tree.nodes[node_index];
  const Box3& box = node.box;
  // NaN fails every comparison, so a NaN coordinate is in no node.
  if (!holds(box.min_x, p[0], box.max_x) || !holds(box.min_y, p[1], box.max_y) ||
      !holds(box.min_z, p[2], box.max_z)) {
    return;
  }
  if (node.leaf == 0) {
    // Children follow their parent in pre-order; anything else is not walked.
    if (node.a > node_index) walk(tree, node.a, objects, p, kinds);
    if (node.b > node_index) walk(tree, node.b, objects, p, kinds);
    return;
  }
  // Leaf items start at a and number b. The sum is taken in 64 bits so it cannot wrap, and the
  // range is cut at the item list.
  for (std::uint64_t i = node.a; i < std::uint64_t{node.a} + node.b && i < tree.items.size(); ++i) {
    const std::uint16_t index = tree.items[i];
    if (index >= objects.size()) continue;
    const MapObject& object = objects[index];
    const auto& c = object.box.centre;
    const auto& h = object.box.half_extent;
    bool inside = true;
    for (std::size_t axis = 0; axis < 3 && inside; ++axis) {
      inside = holds(int_bound(c[axis], h[axis], false), p[axis], int_bound(c[axis], h[axis], true));
    }
    // Area kinds outside 1..3, including 0, set no flag.
    if (inside && object.area_kind >= 1 && object.area_kind <= 3) kinds[object.area_kind - 1] = true;
  }
}

}  // namespace

std::array<bool, 3> map_box_kinds_at_point(const MapBoxTree& tree, std::span<const MapObject> objects,
                                           const Vec3& point) {
  std::array<bool, 3> kinds{};
  walk(tree, 0, objects, point, kinds);
  return kinds;
}

}  // namespace vb
