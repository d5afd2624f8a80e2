#pragma once

#include <cstddef>

#include "common/vec3.h"
#include "scene/scene_vertex.h"

namespace vb {

// Turns every complete triangle from index position `first` on towards the eye: one whose
// normal (p1 - p0) x (p2 - p1) points away from it (strictly) has its first and third indices
// exchanged, so that the fillers, which draw only one winding, draw it from either side. A
// triangle naming a vertex past the list is left as it is.
void orient_triangles_to_eye(const SceneVertexList& vertices, SceneIndexList& indices, std::size_t first,
                             const Vec3& eye);

}  // namespace vb
