/*
 * Fits one plane to a mirror mesh. The sum of the triangles' cross products gives the normal, and
 * the smallest projection of any vertex onto that normal gives the offset.
 */
#include "scene/mirror_plane.h"

#include <limits>

#include "common/f32_math.h"
#include "common/vec3.h"

namespace vb {

std::optional<MirrorPlane> fit_mirror_plane(std::span<const SceneVertex> vertices,
                                            std::span<const std::uint16_t> indices) {
  // A trailing partial triangle is ignored. Every index that will be read is checked first, so the
  // loop below can index without checks.
  const std::size_t triangle_indices = indices.size() / 3 * 3;
  for (std::size_t i = 0; i < triangle_indices; ++i) {
    if (indices[i] >= vertices.size()) return std::nullopt;
  }
  const auto position = [&](std::uint16_t index) {
    const SceneVertex& v = vertices[index];
    return Vec3{v.x, v.y, v.z};
  };
  Vec3 sum{0, 0, 0};
  for (std::size_t i = 0; i < triangle_indices; i += 3) {
    const Vec3 p0 = position(indices[i]);
    const Vec3 p1 = position(indices[i + 1]);
    const Vec3 p2 = position(indices[i + 2]);
    // The cross product has twice the triangle's area as its length, so larger triangles weigh
    // more and opposite-facing ones cancel.
    sum = vector_math::add(sum, vector_math::cross(vector_math::sub(p0, p1), vector_math::sub(p1, p2)));
  }
  const float length = f32_sqrt(vector_math::dot(sum, sum));
  // The negated test also rejects a NaN length.
  if (!(length > 0)) return std::nullopt;
  const Vec3 n{sum[0] / length, sum[1] / length, sum[2] / length};
  float lowest = std::numeric_limits<float>::infinity();
  // Every vertex counts here, even one no triangle uses; d = -lowest gives that lowest vertex a
  // distance of 0.
  for (const SceneVertex& v : vertices) {
    const float along = vector_math::dot(n, Vec3{v.x, v.y, v.z});
    if (along < lowest) lowest = along;
  }
  return MirrorPlane{n[0], n[1], n[2], -lowest};
}

}  // namespace vb
