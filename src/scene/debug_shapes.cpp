/*
 * Turns bounding-box trees and navigation graph nodes into debug lines appended to a caller's
 * list. Both tree views recurse from node 0 through the two child indices of inner nodes. They
 * follow only children that lie after their parent in the node array, and colour each box by its
 * depth through the nine-entry table. The level view draws two adjacent depths plus
 * centre-to-child links, while the point view draws every box on the paths that contain the point.
 */
#include "scene/debug_shapes.h"

namespace vb {
namespace {

void add_line(DebugLineList& lines, const Vec3& from, const Vec3& to, const DebugColour& colour) {
  lines.push_back(DebugLine{from, to, colour});
}

// Bounds are inclusive, so a point on a face counts as inside.
bool holds(const Box3& box, const Vec3& p) {
  return box.min_x <= p[0] && p[0] <= box.max_x && box.min_y <= p[1] && p[1] <= box.max_y && box.min_z <= p[2] &&
         p[2] <= box.max_z;
}

// Depth wraps through the table: depth 10 takes entry 1.
const DebugColour& depth_colour(std::uint64_t depth) { return kDebugColourTable[depth % kDebugColourTable.size()]; }

// The children of an inner node, when they follow it as pre-order requires (so no walk loops).
bool child_ok(const std::vector<BBoxTreeNode>& nodes, std::uint32_t parent, std::uint32_t child) {
  return child > parent && child < nodes.size();
}

void level_walk(const std::vector<BBoxTreeNode>& nodes, std::uint32_t index, std::uint64_t depth, std::uint64_t level,
                DebugLineList& lines) {
  // Nothing below the two depths shows.
  if (depth != 0 && depth - 1 > level) return;
  const BBoxTreeNode& node = nodes[index];
  // With level 2, depths 2 and 3 are drawn and depth 3's children return at once; the depth != 0
  // test keeps depth - 1 from wrapping at the root.
  if (depth == level || (depth != 0 && depth - 1 == level)) add_debug_box(node.box, depth_colour(depth), lines);
  if (node.leaf != 0) return;
  const bool left = child_ok(nodes, index, node.a);
  const bool right = child_ok(nodes, index, node.b);
  // Links are drawn only from nodes at exactly `level`, in that level's colour.
  if (depth == level) {
    const Vec3 centre = box_centre(node.box);
    if (left) add_line(lines, centre, box_centre(nodes[node.a].box), depth_colour(level));
    if (right) add_line(lines, centre, box_centre(nodes[node.b].box), depth_colour(level));
  }
  if (left) level_walk(nodes, node.a, depth + 1, level, lines);
  if (right) level_walk(nodes, node.b, depth + 1, level, lines);
}

void point_walk(const std::vector<BBoxTreeNode>& nodes, std::uint32_t index, std::uint64_t depth, const Vec3& point,
                DebugLineList& lines) {
  const BBoxTreeNode& node = nodes[index];
  // A subtree is skipped once its box misses the point, so only the nested containing boxes are
  // drawn.
  if (!holds(node.box, point)) return;
  add_debug_box(node.box, depth_colour(depth), lines);
  if (node.leaf != 0) return;
  if (child_ok(nodes, index, node.a)) point_walk(nodes, node.a, depth + 1, point, lines);
  if (child_ok(nodes, index, node.b)) point_walk(nodes, node.b, depth + 1, point, lines);
}

}  // namespace

template <class Item>
void draw_bbox_tree_level_debug(const BBoxTree<Item>& tree, std::uint64_t level, DebugLineList& lines) {
  if (!tree.nodes.empty()) level_walk(tree.nodes, 0, 0, level, lines);
}

template <class Item>
void draw_bbox_tree_point_debug(const BBoxTree<Item>& tree, const Vec3& point, DebugLineList& lines) {
  if (!tree.nodes.empty()) point_walk(tree.nodes, 0, 0, point, lines);
}

// The templates are defined here, so only these two tree types can call them.
template void draw_bbox_tree_level_debug(const PolygonTree&, std::uint64_t, DebugLineList&);
template void draw_bbox_tree_level_debug(const MapBoxTree&, std::uint64_t, DebugLineList&);
template void draw_bbox_tree_point_debug(const PolygonTree&, const Vec3&, DebugLineList&);
template void draw_bbox_tree_point_debug(const MapBoxTree&, const Vec3&, DebugLineList&);

void draw_navgraph_debug(const GlobalNavigationGraph& graph, std::uint32_t index, DebugLineList& lines) {
  if (index >= graph.nodes.size()) return;
  const NavNode& node = graph.nodes[index];
  const bool large = (node.flags & kNavNodeLarge) != 0;
  const Box3& shape = large ? graph.large_box : graph.standing_box;
  const DebugColour& colour = large ? kLargeNavNodeColour : kNavNodeColour;
  const float x = node.position[0], y = node.position[1], z = node.position[2];
  // Half of each shape bound is added: a node at z 100 with a shape from -32 to 32 in z gets z0 84
  // and z1 116.
  const float x0 = x + shape.min_x / 2.0f, y0 = y + shape.min_y / 2.0f, z0 = z + shape.min_z / 2.0f;
  const float x1 = x + shape.max_x / 2.0f, y1 = y + shape.max_y / 2.0f, z1 = z + shape.max_z / 2.0f;
  const Vec3 top{x, y, z0};
  // Four edges of the square at z1, then lines from its corners and its centre to the point at z0.
  add_line(lines, Vec3{x0, y0, z1}, Vec3{x0, y1, z1}, colour);
  add_line(lines, Vec3{x0, y0, z1}, Vec3{x1, y0, z1}, colour);
  add_line(lines, Vec3{x1, y0, z1}, Vec3{x1, y1, z1}, colour);
  add_line(lines, Vec3{x0, y1, z1}, Vec3{x1, y1, z1}, colour);
  for (const auto& [cx, cy] : {std::array<float, 2>{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}}) {
    add_line(lines, Vec3{cx, cy, z1}, top, colour);
  }
  add_line(lines, top, Vec3{x, y, z1}, colour);
  for (std::uint32_t k = 0; k < node.link_count; ++k) {
    // Summed in 64 bits so a large first_link plus k cannot wrap; once past the list every later
    // link is too, hence break rather than continue.
    const std::uint64_t link = std::uint64_t{node.first_link} + k;
    if (link >= graph.links.size()) break;
    const std::uint16_t target = nav_link_target(graph.links[link]);
    if (target >= graph.nodes.size()) continue;
    add_line(lines, top, graph.nodes[target].position, kNavLinkColour);
  }
}

}  // namespace vb
