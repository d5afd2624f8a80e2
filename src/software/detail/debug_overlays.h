#pragma once

#include <span>
#include <vector>

#include "raster/debug_lines.h"
#include "scene/debug_line.h"
#include "scene/screen_octagon.h"
#include "software/detail/pass_context.h"

namespace vb::detail {

// The frame's debug lines, then the room-cluster diagnostics the settings ask for: the tree's
// boxes in the world, and the outlines of the reached portals and leaves on the screen.
// Opaque one-pixel lines, depth tested and written; in every pass.
void draw_debug_overlays(PassContext& context);

// The outlines of the visible slots in `colour`, drawn at depth value 1 (view depth 1), in front
// of all geometry farther away.
void draw_projected_outlines(const RasterTarget& target, std::span<const ScreenOctagon> slots,
                             const DebugColour& colour);

}  // namespace vb::detail
