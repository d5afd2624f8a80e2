/*
 * Turns the room-cluster tree and screen octagons into debug lines. draw_room_cluster_bsp_debug
 * walks the tree from the camera and hands each leaf to add_leaf, which colours it by the shared
 * counter. append_octagon_outline sends each rectangle side and each diagonal side through
 * append_clipped, which trims it with clip_segment against four half-planes in turn.
 */
#include "scene/room_cluster_debug.h"

#include <algorithm>

namespace vb {
namespace {

// The counter is the leaf's rank in walk order: only rank 0 gets the camera colour and its portal
// boxes, and the counter rises once per leaf whatever its colour.
void add_leaf(const RoomClusterBsp& tree, std::size_t leaf_index, std::uint32_t& counter,
              std::vector<DebugLine>& lines) {
  const RoomClusterLeaf& leaf = tree.leaves[leaf_index];
  DebugColour colour = kCameraLeafColour;
  if (counter == 0) {
    const std::size_t end = std::size_t{leaf.portal_start} + leaf.portal_count;
    for (std::size_t i = leaf.portal_start; i < end; ++i) {
      const Box3& p = tree.portals[tree.leaf_portals[i]].box;
      add_debug_box(Box3{p.min_x - 1, p.min_y - 1, p.min_z - 1, p.max_x + 1, p.max_y + 1, p.max_z + 1},
                    kCameraLeafPortalColour, lines);
    }
  } else {
    // Below 255 while the counter stays below the leaf count.
    const auto v =
        static_cast<std::uint8_t>(std::min<std::uint64_t>(std::uint64_t{counter} * 255 / tree.leaves.size(), 255));
    // With 4 leaves, counters 1, 2 and 3 give greys 63, 127 and 191.
    colour = {v, v, v};
  }
  const Box3& b = leaf.box;
  add_debug_box(b, colour, lines);
  const float x0 = b.min_x, y0 = b.min_y, z0 = b.min_z;
  const float x1 = b.max_x, y1 = b.max_y, z1 = b.max_z;
  // Each face gets the two diagonals joining its opposite corners, twelve lines in all, drawn
  // after the box edges in the leaf's colour.
  const Vec3 crosses[12][2] = {
      {{x0, y0, z0}, {x1, y1, z0}}, {{x1, y0, z0}, {x0, y1, z0}},  // z = min
      {{x0, y0, z1}, {x1, y1, z1}}, {{x1, y0, z1}, {x0, y1, z1}},  // z = max
      {{x0, y0, z0}, {x0, y1, z1}}, {{x0, y1, z0}, {x0, y0, z1}},  // x = min
      {{x1, y0, z0}, {x1, y1, z1}}, {{x1, y1, z0}, {x1, y0, z1}},  // x = max
      {{x0, y0, z0}, {x1, y0, z1}}, {{x1, y0, z0}, {x0, y0, z1}},  // y = min
      {{x0, y1, z0}, {x1, y1, z1}}, {{x1, y1, z0}, {x0, y1, z1}},  // y = max
  };
  for (const auto& line : crosses) lines.push_back({line[0], line[1], colour});
  ++counter;
}

struct ScreenPoint {
  float x;
  float y;
};

// A linear function a·x + b·y + c whose non-negative side is kept.
struct HalfPlane {
  float a;
  float b;
  float c;
  float at(const ScreenPoint& p) const { return a * p.x + b * p.y + c; }
};

// Cuts the segment to the half-plane; false when nothing of it is kept (also when it lies on
// the boundary line).
bool clip_segment(ScreenPoint& p0, ScreenPoint& p1, const HalfPlane& plane) {
  const float f0 = plane.at(p0);
  const float f1 = plane.at(p1);
  // Both ends at or below zero: dropped, so a segment that reaches the line only at one end yields
  // nothing.
  if (!(f0 > 0) && !(f1 > 0)) return false;
  if (!(f0 < 0) && !(f1 < 0)) return true;
  const float span = f1 - f0;
  if (span == 0) return false;
  // With f0 = -1 and f1 = 3 the span is 4 and the crossing is 3/4·p0 + 1/4·p1, where the function
  // is 0; the negative end p0 moves there.
  const ScreenPoint crossing{p0.x * f1 / span - p1.x * f0 / span, p0.y * f1 / span - p1.y * f0 / span};
  (f0 < 0 ? p0 : p1) = crossing;
  return true;
}

void append_clipped(ScreenPoint from, ScreenPoint to, const HalfPlane (&planes)[4], const DebugColour& colour,
                    std::vector<DebugLine>& lines) {
  // The ends are trimmed in place, so each plane sees what the earlier ones left; the first plane
  // that leaves nothing ends the segment without a line.
  for (const HalfPlane& plane : planes) {
    if (!clip_segment(from, to, plane)) return;
  }
  lines.push_back({{from.x, from.y, kOctagonOutlineDepth}, {to.x, to.y, kOctagonOutlineDepth}, colour});
}

}  // namespace

void draw_room_cluster_bsp_debug(const RoomClusterBsp& tree, const Vec3& camera, std::uint16_t reference,
                                 std::uint32_t& counter, std::vector<DebugLine>& lines) {
  // The stack is fresh on each call, and the visitor always returns false, so the walk reaches
  // every leaf under `reference`.
  std::vector<std::uint16_t> stack;
  walk_room_cluster_bsp(
      tree, reference, stack,
      [&](const RoomClusterBspNode& node) {
        return bsp_plane_distance(node, camera[0], camera[1], camera[2]) > 0 ? BspSides::front_then_back
                                                                             : BspSides::back_then_front;
      },
      [&](std::size_t leaf) {
        add_leaf(tree, leaf, counter, lines);
        return false;
      });
}

void append_octagon_outline(const ScreenOctagon& o, const DebugColour& colour, std::vector<DebugLine>& lines) {
  if (!octagon_has_area(o)) return;
  // These keep x + y ≥ sum_min, x + y ≤ sum_max, x − y ≥ difference_min and x − y ≤
  // difference_max.
  const HalfPlane diagonals[4] = {
      {1, 1, -o.sum_min}, {-1, -1, o.sum_max}, {1, -1, -o.difference_min}, {-1, 1, o.difference_max}};
  const ScreenPoint c0{o.x_min, o.y_min}, c1{o.x_min, o.y_max}, c2{o.x_max, o.y_max}, c3{o.x_max, o.y_min};
  append_clipped(c3, c0, diagonals, colour, lines);
  append_clipped(c0, c1, diagonals, colour, lines);
  append_clipped(c1, c2, diagonals, colour, lines);
  append_clipped(c2, c3, diagonals, colour, lines);

  const HalfPlane sides[4] = {{1, 0, -o.x_min}, {-1, 0, o.x_max}, {0, 1, -o.y_min}, {0, -1, o.y_max}};
  // Corners of the diagonal square, where a sum bound s meets a difference bound d: x = (s + d)/2,
  // y = (s − d)/2.
  const ScreenPoint p0{(o.sum_max + o.difference_max) / 2, (o.sum_max - o.difference_max) / 2};
  const ScreenPoint p1{(o.sum_min + o.difference_max) / 2, (o.sum_min - o.difference_max) / 2};
  const ScreenPoint p2{(o.sum_min + o.difference_min) / 2, (o.sum_min - o.difference_min) / 2};
  const ScreenPoint p3{(o.sum_max + o.difference_min) / 2, (o.sum_max - o.difference_min) / 2};
  // For opengl_screen_octagon, p3→p0 runs from (0, 2) to (2, 0); x ≤ 1 cuts it at (1, 1), and y ≤
  // 1 then leaves nothing, so only the four rectangle sides are drawn.
  append_clipped(p3, p0, sides, colour, lines);
  append_clipped(p0, p1, sides, colour, lines);
  append_clipped(p1, p2, sides, colour, lines);
  append_clipped(p2, p3, sides, colour, lines);
}

}  // namespace vb
