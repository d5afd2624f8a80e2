#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "raster/raster_target.h"

// One-pixel lines of one colour, depth tested against what the pass has drawn.
namespace vb {

// A 3D line to draw: the fields of the frame's debug line records, in the same order.
struct RasterDebugLine {
  std::array<float, 3> from{};
  std::array<float, 3> to{};
  std::array<std::uint8_t, 3> colour{};  // red, green, blue
};

// Moves each line into view space, clips it against the five planes (an end exactly on a plane
// counts as inside) and draws what is left in the colour red << 16 | green << 8 | blue.
void draw_debug_lines(const RasterTarget& target, std::span<const RasterDebugLine> lines,
                      const ViewMatrix& matrix, const ClipPlanes& planes);

// Rasterises one segment between the projections of two view points (z > 0), with 1/z
// interpolated along it, depth tested (new >= stored) and written; `colour` is stored unchanged.
// The segment is half-open along its major axis, so segments sharing an end do not draw that
// pixel twice. A line given in pixels passes (x, y, 1) for both ends.
void draw_line_segment(const RasterTarget& target, const ViewPoint& a, const ViewPoint& b,
                       std::uint32_t colour);

}  // namespace vb
