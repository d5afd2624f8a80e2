#include "scene/light_scissor.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"

namespace vb {
namespace {

constexpr float kNearDepth = 4.0f;

struct AxisRange {
  float low;
  float high;
};

// The range of lateral / depth over the sphere in the plane of one screen axis and the depth,
// from the two tangents through the camera; a side whose tangent point lies nearer than the
// near depth takes the sphere's chord at that depth instead.
AxisRange tangent_range(float c, float depth, float r) {
  const float length_squared = c * c + depth * depth;
  const float t_squared = length_squared - r * r;
  if (t_squared <= 0) return {-999999.0f, 999999.0f};
  const float t = f32_sqrt(t_squared);
  const float k = t / length_squared;
  const float a_lateral = k * (t * c - r * depth);
  const float a_depth = k * (t * depth + r * c);
  const float b_lateral = k * (t * c + r * depth);
  const float b_depth = k * (t * depth - r * c);
  AxisRange range{a_lateral / a_depth, b_lateral / b_depth};
  const float near_offset = depth - kNearDepth;
  const float chord_squared = r * r - near_offset * near_offset;
  if (chord_squared >= 0) {
    const float h = f32_sqrt(chord_squared);
    if (a_depth < kNearDepth) range.low = (c - h) * 0.25f;
    if (b_depth < kNearDepth) range.high = (c + h) * 0.25f;
  }
  return range;
}

// Start and extent in pixels along one axis.
void to_pixels(const AxisRange& range, float scale, std::uint32_t size, std::int32_t& start, std::int32_t& extent) {
  const auto n = static_cast<float>(size);
  const float a = (range.low * scale * 0.5f + 0.5f) * n;
  const float b = (range.high * scale * 0.5f + 0.5f) * n;
  start = saturating_f32_to_i32(std::max(f32_floor(a), -65536.0f));
  const std::int32_t end = saturating_f32_to_i32(std::min(f32_ceil(b), 65536.0f));
  extent = std::max(end - start, 0);
}

}  // namespace

LightScissorRect light_scissor_rect(const std::array<float, 16>& m, const std::array<float, 16>& projection,
                                    std::uint32_t viewport_width, std::uint32_t viewport_height, const Vec3& centre,
                                    float radius) {
  const float x = centre[0], y = centre[1], z = centre[2];
  const float xv = x * m[0] + y * m[4] + z * m[8] + m[12];
  const float yv = x * m[1] + y * m[5] + z * m[9] + m[13];
  const float zv = x * m[2] + y * m[6] + z * m[10] + m[14];
  LightScissorRect rect;
  if (zv + radius <= kNearDepth) return rect;
  to_pixels(tangent_range(xv, zv, radius), projection[0], viewport_width, rect.x, rect.width);
  to_pixels(tangent_range(yv, zv, radius), projection[5], viewport_height, rect.y, rect.height);
  return rect;
}

}  // namespace vb
