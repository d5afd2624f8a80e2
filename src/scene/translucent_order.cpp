/*
 * Orders the translucent triangle list back to front. Each complete triangle gets the squared
 * distance of its centroid from the camera, the keys are sorted greatest first, and the sorted
 * triangles are written back over the index list.
 */
#include "scene/translucent_order.h"

#include "common/exact_quicksort.h"

namespace vb {

void sort_triangle_keys_descending(TriangleSortKey* first, TriangleSortKey* last) {
  exact_quicksort(first, static_cast<std::size_t>(last - first),
                  [](const TriangleSortKey& x, const TriangleSortKey& y) { return triangle_key_before(x, y); });
}

bool triangle_sort_keys(const Vec3& camera, std::span<const SceneVertex> vertices,
                        std::span<const std::uint16_t> indices, std::vector<TriangleSortKey>& keys) {
  const std::size_t n = indices.size() / 3;
  keys.resize(n);
  // Every index is checked before any key is written, so a bad list returns false with the keys
  // holding only what the resize left.
  for (std::size_t i = 0; i < 3 * n; ++i) {
    if (indices[i] >= vertices.size()) return false;
  }
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint16_t i0 = indices[3 * j];
    const std::uint16_t i1 = indices[3 * j + 1];
    const std::uint16_t i2 = indices[3 * j + 2];
    const SceneVertex& p0 = vertices[i0];
    const SceneVertex& p1 = vertices[i1];
    const SceneVertex& p2 = vertices[i2];
    const float dx = (p0.x + p1.x + p2.x) * 0.33333334f - camera[0];
    const float dy = (p0.y + p1.y + p2.y) * 0.33333334f - camera[1];
    const float dz = (p0.z + p1.z + p2.z) * 0.33333334f - camera[2];
    // A centroid at (3, 4, 0) with the camera at the origin gets key 25; the square root is left
    // out because it does not change the order.
    keys[j] = {i0, i1, i2, dx * dx + dy * dy + dz * dz};
  }
  return true;
}

bool sort_translucent_triangles(const Vec3& camera, std::span<const SceneVertex> vertices, SceneIndexList& indices,
                                std::vector<TriangleSortKey>& scratch) {
  if (!triangle_sort_keys(camera, vertices, indices, scratch)) return false;
  const std::size_t n = scratch.size();
  sort_triangle_keys_descending(scratch.data(), scratch.data() + n);
  for (std::size_t j = 0; j < n; ++j) {
    indices[3 * j] = scratch[j].i0;
    indices[3 * j + 1] = scratch[j].i1;
    indices[3 * j + 2] = scratch[j].i2;
  }
  return true;
}

}  // namespace vb
