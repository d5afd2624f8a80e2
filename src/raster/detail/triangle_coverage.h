#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "raster/raster_target.h"

// What the affine fillers and the perspective fills share: the snapped screen triangle, the rows
// and spans it covers, and the planes of its interpolated quantities. Both paths cover the same
// pixels and compute depth with the same operations, so a triangle tests and stores identical
// depth whichever path draws it.
namespace vb::raster_detail {

// A line of the edge walk: x at the current row in 32.32 pixels (plus half a pixel, so that the
// integer part is floor(x + 0.5)) and its change per row.
struct EdgeLine {
  std::int64_t x = 0;
  std::int64_t step = 0;
};

struct TriangleCoverage {
  std::int32_t first_row = 0;  // rows [first_row, end_row) lie within the target
  std::int32_t end_row = 0;
  std::array<EdgeLine, 2> left{};
  std::array<EdgeLine, 2> right{};
  float centroid_x = 0;  // pixels
  float centroid_y = 0;
  // Each vertex's barycentric weight as a plane: change per pixel in x and y, value at the
  // centroid.
  std::array<float, 3> weight_dx{};
  std::array<float, 3> weight_dy{};
  std::array<float, 3> weight_c{};
};

// Snaps a, b, c to 1/1024 pixel and sets up rows, lines and weights. False when nothing is drawn:
// no row centre inside the target or the triangle not clockwise on screen (double area <= 0).
bool set_up_triangle_coverage(std::uint32_t width, std::uint32_t height, const RasterVertex& a,
                              const RasterVertex& b, const RasterVertex& c,
                              TriangleCoverage& coverage);

// A quantity interpolated linearly over the screen: its value at the centroid and its changes
// per pixel.
struct Plane {
  float value = 0;
  float dx = 0;
  float dy = 0;
};

inline Plane make_plane(const TriangleCoverage& t, float qa, float qb, float qc) {
  return Plane{t.weight_c[0] * qa + t.weight_c[1] * qb + t.weight_c[2] * qc,
               t.weight_dx[0] * qa + t.weight_dx[1] * qb + t.weight_dx[2] * qc,
               t.weight_dy[0] * qa + t.weight_dy[1] * qb + t.weight_dy[2] * qc};
}

// The centre of pixel column or row p relative to the centroid coordinate.
inline float centre_offset(std::int64_t p, float centroid) {
  return (static_cast<float>(p) + 0.5f) - centroid;
}

// The value at the pixel centre that lies (ox, oy) from the centroid.
inline float plane_at(const Plane& plane, float ox, float oy) {
  return plane.value + ox * plane.dx + oy * plane.dy;
}

// The value at pixel i of a span whose first pixel has `start`. Every path steps along a span
// by this one formula (not by repeated additions), so vector lanes give the same bits.
inline float span_value(float start, float step, std::uint32_t i) {
  return start + static_cast<float>(i) * step;
}

inline std::int64_t wrapping_add(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// Calls span(row, left, right) for every row whose span [left, right) is not empty; left and
// right already lie within [0, width].
template <class SpanFn>
void walk_rows(const TriangleCoverage& coverage, std::uint32_t width, SpanFn&& span) {
  std::array<EdgeLine, 2> left = coverage.left;
  std::array<EdgeLine, 2> right = coverage.right;
  for (std::int32_t row = coverage.first_row; row < coverage.end_row; ++row) {
    std::int64_t l = std::max(left[0].x >> 32, left[1].x >> 32);
    if (l < 0) l = 0;
    std::int64_t r = std::min(right[0].x >> 32, right[1].x >> 32);
    if (r > static_cast<std::int64_t>(width)) r = width;
    if (l < r) span(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(l),
                    static_cast<std::uint32_t>(r));
    for (EdgeLine* line : {&left[0], &left[1], &right[0], &right[1]}) {
      line->x = wrapping_add(line->x, line->step);
    }
  }
}

}  // namespace vb::raster_detail
