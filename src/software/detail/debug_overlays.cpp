/*
 * Draws debug geometry into the pass's target. World-space lines are copied into raster lines and
 * drawn through the pass's screen matrix and clip planes. Projected outlines are already in
 * pixels, so they are drawn segment by segment at a fixed depth. The settings choose which
 * room-cluster diagnostics are added after the frame's own lines.
 */
#include "software/detail/debug_overlays.h"

#include "scene/room_cluster_debug.h"

namespace vb::detail {
namespace {

void draw_world_lines(const PassContext& context, std::span<const DebugLine> lines) {
  // Returns before the vector is reserved when there is nothing to draw.
  if (lines.empty()) return;
  std::vector<RasterDebugLine> raster_lines;
  raster_lines.reserve(lines.size());
  for (const DebugLine& line : lines) raster_lines.push_back(RasterDebugLine{line.from, line.to, line.colour});
  draw_debug_lines(context.target, raster_lines, context.pass.view.screen_matrix, context.pass.clip_planes);
}

std::uint32_t pixel_value(const DebugColour& colour) {
  // Packs channel 0 into bits 16 to 23, channel 1 into bits 8 to 15 and channel 2 into bits 0 to
  // 7: {255, 128, 0} gives 0x00FF8000.
  return std::uint32_t{colour[0]} << 16 | std::uint32_t{colour[1]} << 8 | colour[2];
}

}  // namespace

void draw_projected_outlines(const RasterTarget& target, std::span<const ScreenOctagon> slots,
                             const DebugColour& colour) {
  std::vector<DebugLine> lines;
  for (const ScreenOctagon& slot : slots) {
    // Slots that are not visible add no lines. The lines of every outline are gathered first and
    // drawn afterwards.
    if (slot.visible) append_octagon_outline(slot, colour, lines);
  }
  for (const DebugLine& line : lines) {
    // The outline is in pixels; depth 1 puts it at view depth 1.
    draw_line_segment(target, ViewPoint{line.from[0], line.from[1], 1.0f}, ViewPoint{line.to[0], line.to[1], 1.0f},
                      pixel_value(line.colour));
  }
}

void draw_debug_overlays(PassContext& context) {
  draw_world_lines(context, context.inputs.frame.debug_lines);
  const Settings& settings = context.inputs.settings;
  const ClusterVisibility& visibility = context.pass.visibility;
  if (settings.r_debug_show_room_clusters_bsp_tree && context.inputs.map_data.room_cluster_bsp) {
    const RoomClusterBsp& tree = *context.inputs.map_data.room_cluster_bsp;
    std::uint16_t root = 0;
    // The tree is drawn only when room_cluster_bsp_root yields a root. The counter starts at 0 and
    // the walk updates it by reference.
    if (room_cluster_bsp_root(tree, root)) {
      std::vector<DebugLine> lines;
      std::uint32_t counter = 0;
      draw_room_cluster_bsp_debug(tree, context.pass.eye, root, counter, lines);
      draw_world_lines(context, lines);
    }
  }
  if (settings.r_debug_show_room_clusters_bsp_tree_projected_portals) {
    draw_projected_outlines(context.target, visibility.portal_slots, kProjectedPortalColour);
  }
  if (settings.r_debug_show_room_clusters_bsp_tree_projected_leaf_bounds) {
    draw_projected_outlines(context.target, visibility.leaf_slots, kProjectedLeafColour);
  }
}

}  // namespace vb::detail
