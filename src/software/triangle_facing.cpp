/*
 * Makes each triangle of an index list face a viewpoint by fixing its winding in place, one index
 * triple at a time from a given start.
 */
#include "software/triangle_facing.h"

#include <utility>

namespace vb {

void orient_triangles_to_eye(const SceneVertexList& vertices, SceneIndexList& indices, std::size_t first,
                             const Vec3& eye) {
  for (std::size_t i = first; i + 3 <= indices.size(); i += 3) {
    // A triple naming any vertex past the list is skipped before any of its vertices is read.
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) {
      continue;
    }
    const SceneVertex& a = vertices[indices[i]];
    const SceneVertex& b = vertices[indices[i + 1]];
    const SceneVertex& c = vertices[indices[i + 2]];
    const Vec3 p0{a.x, a.y, a.z};
    const Vec3 e1{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec3 e2{c.x - b.x, c.y - b.y, c.z - b.z};
    const Vec3 normal = vector_math::cross(e1, e2);
    // A zero dot product, with the eye on the triangle's plane, keeps the triangle as it is.
    if (vector_math::dot(normal, vector_math::sub(eye, p0)) < 0) std::swap(indices[i], indices[i + 2]);
  }
}

}  // namespace vb
