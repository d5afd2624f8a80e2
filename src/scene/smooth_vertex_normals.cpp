/*
 * Computes smooth per-vertex normals for every animation frame of a model. Each frame's triangles
 * add their unit face normals into a PositionNormalMap keyed by exact position, so vertices that
 * share a position across seams get one shared normal. The map is cleared for each frame. The
 * summed normals are normalised and packed into signed bytes next to each vertex's position.
 */
#include "scene/smooth_vertex_normals.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "common/vec3.h"
#include "scene/position_normal_map.h"

namespace vb {
namespace {

// Scales the component to -127..127 and clamps it, so -1.2 becomes -127 and 1 becomes 127.
std::int8_t normal_byte(float a) {
  return static_cast<std::int8_t>(saturating_f32_to_i32(std::clamp(127 * a, -127.0f, 127.0f)));
}

Vec3 normalised(const Vec3& v) {
  const float length = std::max(f32_sqrt(vector_math::dot(v, v)), 0.000001f);
  return Vec3{v[0] / length, v[1] / length, v[2] / length};
}

}  // namespace

std::optional<std::vector<ModelVertexNormal>> compute_smooth_vertex_normals(const ModelFile& model) {
  const std::uint64_t per_frame = model.corner_count;
  const std::uint64_t vertex_count = model.frame_vertices.size();
  // The product is taken in 64 bits so that a large frame count cannot wrap. Records past
  // frame_count × corner_count are never written and stay all zero.
  if (std::uint64_t{model.frame_count} * per_frame > vertex_count) return std::nullopt;
  const std::size_t triangle_count = std::min<std::size_t>(model.triangle_count, model.triangles.size());
  // With no frames no triangle corner is ever read, so the corner check is skipped.
  if (model.frame_count > 0) {
    for (std::size_t t = 0; t < triangle_count; ++t) {
      for (const std::uint32_t corner : model.triangles[t].corners) {
        // A corner names vertex corner >> 1 of a frame. Its low bit plays no part here.
        if ((corner >> 1) >= per_frame) return std::nullopt;
      }
    }
  }

  std::vector<ModelVertexNormal> out(vertex_count);
  PositionNormalMap map;
  for (std::uint64_t f = 0; f < model.frame_count; ++f) {
    const ModelVertex* frame = model.frame_vertices.data() + f * per_frame;
    map.clear();
    for (std::size_t t = 0; t < triangle_count; ++t) {
      const auto& corners = model.triangles[t].corners;
      const Vec3 a = frame[corners[0] >> 1].position;
      const Vec3 b = frame[corners[1] >> 1].position;
      const Vec3 c = frame[corners[2] >> 1].position;
      Vec3& at_a = map.find_or_insert(a);
      // Each triangle adds its unit normal, so a large triangle and a tiny one weigh the same. A
      // degenerate triangle adds (0, 0, 0), because the length floor keeps the division finite.
      const Vec3 n = normalised(vector_math::cross(vector_math::sub(b, a), vector_math::sub(c, b)));
      at_a = vector_math::add(at_a, n);
      Vec3& at_b = map.find_or_insert(b);
      at_b = vector_math::add(at_b, n);
      Vec3& at_c = map.find_or_insert(c);
      at_c = vector_math::add(at_c, n);
    }
    // A sum that cancels to zero stays (0, 0, 0).
    map.for_each_value([](Vec3& v) { v = normalised(v); });
    for (std::uint64_t k = 0; k < per_frame; ++k) {
      const Vec3& p = frame[k].position;
      ModelVertexNormal& record = out[f * per_frame + k];
      record.x = p[0];
      record.y = p[1];
      record.z = p[2];
      if (const Vec3* normal = map.find(p)) {
        record.normal_x = normal_byte((*normal)[0]);
        record.normal_y = normal_byte((*normal)[1]);
        record.normal_z = normal_byte((*normal)[2]);
      }
    }
  }
  return out;
}

}  // namespace vb
