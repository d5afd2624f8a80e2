/*
 * Draws debug lines: draw_debug_lines moves each line's ends into view space, clips the segment
 * against each plane in turn, packs the colour bytes and passes the survivors to
 * draw_line_segment. That function divides both ends by z and walks one pixel per step along the
 * axis of larger extent. At each step it moves the other coordinate and 1/z by fixed amounts and
 * keeps a pixel only when its 1/z is at least the stored depth. Nothing is kept between calls.
 */
#include "raster/debug_lines.h"

#include <utility>

#include "common/f32_convert.h"
#include "common/f32_math.h"

namespace vb {
namespace {

// An end of a segment in pixels, snapped to 1/1024 pixel, with its depth value 1/z.
struct LineEnd {
  float x;
  float y;
  float w;
};

LineEnd project(const ViewPoint& p) {
  // Each coordinate is floored to a multiple of 1/1024 pixel; for example x/z = 3.0007 gives
  // floor(3072.7) / 1024 = 3.0.
  return LineEnd{f32_floor(p.x / p.z * 1024.0f) / 1024.0f, f32_floor(p.y / p.z * 1024.0f) / 1024.0f,
                 1.0f / p.z};
}

ViewPoint point_between(const ViewPoint& a, const ViewPoint& b, float t) {
  return ViewPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// False when the segment lies wholly outside one plane (or an end is not a number).
bool clip_segment(const ClipPlanes& planes, ViewPoint& a, ViewPoint& b) {
  for (const ClipPlane& plane : planes) {
    const float da = clip_distance(plane, a.x, a.y, a.z);
    const float db = clip_distance(plane, b.x, b.y, b.z);
    if (da >= 0 && db >= 0) continue;
    if (da < 0 && db < 0) return false;
    // The cut lies where the interpolated distance is zero; da = -1 and db = 3 give t = 0.25. Here
    // exactly one distance is negative, so da - db is never zero.
    const ViewPoint cut = point_between(a, b, da / (da - db));
    if (da < 0) {
      a = cut;
    } else if (db < 0) {
      b = cut;
    } else {
      // Reached when neither distance is negative yet they are not both >= 0, which only a NaN
      // distance allows.
      return false;
    }
  }
  return true;
}

}  // namespace

void draw_line_segment(const RasterTarget& target, const ViewPoint& a, const ViewPoint& b,
                       std::uint32_t colour) {
  if (!raster_target_is_usable(target)) return;
  LineEnd start = project(a);
  LineEnd end = project(b);
  const float dx = end.x - start.x;
  const float dy = end.y - start.y;
  if (dx == 0 && dy == 0) return;
  // Ties go to x, so an exact diagonal steps by columns.
  const bool x_major = f32_abs(dx) >= f32_abs(dy);
  auto major = [x_major](const LineEnd& e) { return x_major ? e.x : e.y; };
  auto minor = [x_major](const LineEnd& e) { return x_major ? e.y : e.x; };
  // Orders the ends so the walk runs toward increasing major coordinate; the minor and depth steps
  // are derived after this swap.
  if (major(end) - major(start) < 0) std::swap(start, end);
  const std::int64_t size = x_major ? target.width : target.height;
  const std::int64_t other = x_major ? target.height : target.width;
  std::int64_t m0 = x86_round_f32_to_i32(major(start));
  // m0 and m1 are clamped to [0, size], so the loop stays inside the target along the major axis;
  // an empty range draws nothing.
  if (m0 < 0) m0 = 0;
  std::int64_t m1 = x86_round_f32_to_i32(major(end));
  if (m1 > size) m1 = size;
  if (m0 >= m1) return;
  const float length = major(end) - major(start);
  const float dn = (minor(end) - minor(start)) / length;
  const float dw = (end.w - start.w) / length;
  // The distance from the start to the centre of pixel m0, which starts n and w at that centre. A
  // start at 2.3 with m0 = 2 gives 0.2.
  const float offset = static_cast<float>(m0) + 0.5f - major(start);
  float n = minor(start) + offset * dn;
  float w = start.w + offset * dw;
  for (std::int64_t m = m0; m < m1; ++m) {
    const std::int64_t p = x86_round_f32_to_i32(n);
    // A minor coordinate outside the target skips the pixel, but n and w still advance so later
    // pixels stay on the line.
    if (p >= 0 && p < other) {
      const auto x = static_cast<std::uint32_t>(x_major ? m : p);
      const auto y = static_cast<std::uint32_t>(x_major ? p : m);
      const std::size_t index = raster_pixel_index(target.pitch, x, y);
      // Ties pass, so a line drawn twice over itself redraws.
      if (w >= target.depth[index]) {
        target.depth[index] = w;
        target.colour[index] = colour;
      }
    }
    n += dn;
    w += dw;
  }
}

void draw_debug_lines(const RasterTarget& target, std::span<const RasterDebugLine> lines,
                      const ViewMatrix& matrix, const ClipPlanes& planes) {
  for (const RasterDebugLine& line : lines) {
    ViewPoint a = transform_point_to_view(matrix, line.from[0], line.from[1], line.from[2]);
    ViewPoint b = transform_point_to_view(matrix, line.to[0], line.to[1], line.to[2]);
    if (!clip_segment(planes, a, b)) continue;
    // The three bytes go to bits 16, 8 and 0, and the top byte is zero.
    const std::uint32_t colour = std::uint32_t{line.colour[0]} << 16 |
                                 std::uint32_t{line.colour[1]} << 8 | line.colour[2];
    draw_line_segment(target, a, b, colour);
  }
}

}  // namespace vb
