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
// when the list grows; afterwards it holds the sorted keys. A list naming a vertex past
// `vertices` is left as it is, and the result is false.
bool sort_translucent_triangles(const Vec3& camera, std::span<const SceneVertex> vertices, SceneIndexList& indices,
                                std::vector<TriangleSortKey>& scratch);

// The keys of the complete triangles of `indices`, in list order; false, and the keys not all
// filled, when an index names a vertex past `vertices`.
bool triangle_sort_keys(const Vec3& camera, std::span<const SceneVertex> vertices,
                        std::span<const std::uint16_t> indices, std::vector<TriangleSortKey>& keys);

// Whether x is drawn before y: the greater key first, a key that is not a number counting as
// the farthest of all.
inline bool triangle_key_before(const TriangleSortKey& x, const TriangleSortKey& y) {
  // Not-a-number ranks above every number and equal to itself, so the order stays strict.
  return x.key > y.key || (x.key != x.key && y.key == y.key);
}

// Greatest key first, by the program's exact quicksort, which fixes where equal keys end up.
void sort_triangle_keys_descending(TriangleSortKey* first, TriangleSortKey* last);

}  // namespace vb
