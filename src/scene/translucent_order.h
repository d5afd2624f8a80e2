#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/vec3.h"
#include "scene/scene_vertex.h"

namespace vb {

// A triangle of the translucent list and the squared distance of its centroid from the camera.
struct TriangleSortKey {
  std::uint16_t i0 = 0;
  std::uint16_t i1 = 0;
  std::uint16_t i2 = 0;
  float key = 0;

  friend bool operator==(const TriangleSortKey&, const TriangleSortKey&) = default;
};

// Reorders the complete triangles of `indices` farthest first, so that blending draws them
// back to front; vertices do not move and one or two trailing indices stay where they are.
// `scratch` belongs to the caller and is kept from frame to frame, so sorting allocates only
// when the list grows. A list naming a vertex past `vertices` is left as it is.
void sort_translucent_triangles(const Vec3& camera, std::span<const SceneVertex> vertices, SceneIndexList& indices,
                                std::vector<TriangleSortKey>& scratch);

// Greatest key first, by the program's exact quicksort, which fixes where equal keys end up.
// A key that is not a number counts as the farthest of all.
void sort_triangle_keys_descending(TriangleSortKey* first, TriangleSortKey* last);

}  // namespace vb
