#include "raster/detail/triangle_coverage.h"

#include <algorithm>

#include "common/f32_convert.h"

namespace vb::raster_detail {
namespace {

constexpr std::int64_t kHalfPixel32 = std::int64_t{1} << 31;

std::int64_t wrapping_mul(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

}  // namespace

bool set_up_triangle_coverage(std::uint32_t width, std::uint32_t height, const RasterVertex& a,
                              const RasterVertex& b, const RasterVertex& c,
                              TriangleCoverage& coverage) {
  const RasterVertex* vertices[3] = {&a, &b, &c};
  std::int64_t sx[3];
  std::int64_t sy[3];
  for (int i = 0; i < 3; ++i) {
    sx[i] = x86_truncate_f32_to_i32(vertices[i]->x / vertices[i]->z * 1024.0f);
    sy[i] = x86_truncate_f32_to_i32(vertices[i]->y / vertices[i]->z * 1024.0f);
  }

  // Row r is sampled at r·1024 + 512: the rows whose centre lies in (Ymin, Ymax].
  const std::int64_t y_min = std::min({sy[0], sy[1], sy[2]});
  const std::int64_t y_max = std::max({sy[0], sy[1], sy[2]});
  const std::int64_t first_row = y_min + 512 < 0 ? 0 : (y_min + 512) >> 10;
  const std::int64_t end_row = std::min<std::int64_t>((y_max + 512) >> 10, height);
  if (first_row >= end_row) return false;

  float px[3];
  float py[3];
  for (int i = 0; i < 3; ++i) {
    px[i] = static_cast<float>(sx[i]) / 1024.0f;
    py[i] = static_cast<float>(sy[i]) / 1024.0f;
  }
  const float mx = (px[0] + px[1] + px[2]) * 0.33333334f;
  const float my = (py[0] + py[1] + py[2]) * 0.33333334f;
  const float p_x = px[0] - mx, p_y = py[0] - my;
  const float q_x = px[1] - mx, q_y = py[1] - my;
  const float s_x = px[2] - mx, s_y = py[2] - my;
  const float area = p_x * (q_y - s_y) - q_x * (p_y - s_y) + s_x * (p_y - q_y);
  if (!(area > 0)) return false;
  const float j = 1.0f / area;

  coverage.first_row = static_cast<std::int32_t>(first_row);
  coverage.end_row = static_cast<std::int32_t>(end_row);
  coverage.centroid_x = mx;
  coverage.centroid_y = my;
  coverage.weight_dx = {(q_y - s_y) * j, (s_y - p_y) * j, (p_y - q_y) * j};
  coverage.weight_dy = {(s_x - q_x) * j, (p_x - s_x) * j, (q_x - p_x) * j};
  coverage.weight_c = {(q_x * s_y - s_x * q_y) * j, (s_x * p_y - p_x * s_y) * j,
                       (p_x * q_y - q_x * p_y) * j};

  // Edges a→b, b→c, c→a: going down the screen they bound the triangle on the right, going up on
  // the left. Unused slots keep lines that bound nothing.
  coverage.left = {EdgeLine{0, 0}, EdgeLine{0, 0}};
  const std::int64_t far_right = static_cast<std::int64_t>(width) << 32;
  coverage.right = {EdgeLine{far_right, 0}, EdgeLine{far_right, 0}};
  int left_count = 0;
  int right_count = 0;
  for (int e = 0; e < 3; ++e) {
    const int from = e;
    const int to = (e + 1) % 3;
    const std::int64_t dy = sy[to] - sy[from];
    if (dy == 0) continue;
    // The same edge walked either way gets the same slope and the same upper end, so triangles
    // that share it agree on it to the bit.
    const std::int64_t slope = (sx[to] - sx[from]) * (std::int64_t{1} << 22) / dy;
    const int upper = dy > 0 ? from : to;
    EdgeLine line;
    line.x = wrapping_add(wrapping_add(sx[upper] * (std::int64_t{1} << 22),
                                       wrapping_mul(slope, first_row * 1024 + 512 - sy[upper])),
                          kHalfPixel32);
    line.step = wrapping_mul(slope, 1024);
    if (dy > 0) {
      coverage.right[right_count++] = line;
    } else {
      coverage.left[left_count++] = line;
    }
  }
  return true;
}

}  // namespace vb::raster_detail
