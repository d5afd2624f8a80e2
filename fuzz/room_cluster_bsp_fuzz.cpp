#include <vector>

#include "common/little_endian.h"
#include "fuzz_input.h"
#include "scene/cluster_visibility.h"
#include "scene/room_cluster_debug.h"

// The input is a list of map boxes of 28 bytes each (centre x, y, z, half size x, y, z and the
// group count, i32), as many as fit up to 64: the room-cluster tree is built from them and
// searched from a few viewpoints. Whatever the boxes, the build ends and the tree it gives
// holds only references that the walks can follow.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kRecord = 28;
  std::vector<vb::MapObject> boxes;
  for (std::size_t at = 0; at + kRecord <= size && boxes.size() < 64; at += kRecord) {
    vb::MapObject box;
    for (int axis = 0; axis < 3; ++axis) {
      box.box.centre[axis] = vb::load_i32le(data + at + 4 * axis);
      box.box.half_extent[axis] = vb::load_i32le(data + at + 12 + 4 * axis);
    }
    box.group_count = vb::load_i32le(data + at + 24);
    boxes.push_back(box);
  }
  auto tree = std::make_shared<const vb::RoomClusterBsp>(vb::build_room_cluster_bsp(boxes, [](std::string_view) {}));
  for (const vb::RoomClusterBspNode& node : tree->nodes) {
    if (!vb::bsp_reference_valid(*tree, node.front) || !vb::bsp_reference_valid(*tree, node.back)) __builtin_trap();
  }
  for (const vb::RoomClusterLeaf& leaf : tree->leaves) {
    if (leaf.cluster >= tree->cluster_count) __builtin_trap();
    if (std::size_t{leaf.portal_start} + leaf.portal_count > tree->leaf_portals.size()) __builtin_trap();
  }
  for (const std::uint16_t portal : tree->leaf_portals) {
    if (portal >= tree->portals.size()) __builtin_trap();
  }
  for (const vb::RoomClusterPortal& portal : tree->portals) {
    if (portal.leaf_a >= portal.leaf_b || portal.leaf_b >= tree->leaves.size()) __builtin_trap();
  }

  vb::ClusterVisibility visibility = vb::init_cluster_visibility(tree);
  vb::ClipMatrix view{};
  view[0] = 1;
  view[5] = 1;
  view[11] = 1;  // w' = z
  const vb::ScreenOctagon screen = vb::software_screen_octagon(64, 64);
  std::vector<vb::DebugLine> lines;
  for (const vb::Vec3& eye : {vb::Vec3{0, 0, 0}, vb::Vec3{100, -50, 20}, vb::Vec3{-1e9f, 3e8f, 7}}) {
    vb::find_visible_clusters_from_point(visibility, eye, view, screen);
    const vb::Vec3 points[8] = {eye, eye, eye, eye, eye, eye, eye, {eye[0] + 64, eye[1] + 64, eye[2] + 64}};
    vb::box_touches_visible_leaf(visibility, points);
    vb::find_visible_clusters_from_box(visibility, eye, view, vb::Box3{-10, -10, 5, 10, 10, 5}, screen);
    std::uint16_t root = 0;
    std::uint32_t counter = 0;
    lines.clear();
    if (vb::room_cluster_bsp_root(*tree, root)) vb::draw_room_cluster_bsp_debug(*tree, eye, root, counter, lines);
    if (counter != tree->leaves.size()) __builtin_trap();
  }
  return 0;
}
