/*
 * Writes pre-lit meshes into a ZmapLam's flat word array. For each polygon, its table entry
 * records the first word and the vertex count. The words then hold six per vertex, followed by the
 * fan list. add_polygon_lit_mesh builds one four-corner fan from a polygon's own corners.
 */
#include "support/lit_mesh_builder.h"

#include <bit>

namespace vb::test {

void add_lit_mesh(ZmapLam& lam, std::uint32_t polygon, const std::vector<LitMeshVertex>& vertices,
                  const std::vector<std::vector<std::uint32_t>>& fans) {
  // Entries added by the growth stay default LitMeshEntry values.
  if (lam.meshes.size() <= polygon) lam.meshes.resize(polygon + 1);
  // The entry points at the current end of mesh_words, before anything is appended. Adding the
  // same polygon again repoints it and leaves the older words in place.
  lam.meshes[polygon] = LitMeshEntry{static_cast<std::uint32_t>(lam.mesh_words.size()),
                                     static_cast<std::uint32_t>(vertices.size())};
  std::vector<std::uint32_t>& words = lam.mesh_words;
  for (const LitMeshVertex& vertex : vertices) {
    for (const float value : {vertex.position[0], vertex.position[1], vertex.position[2], vertex.u, vertex.v}) {
      // Floats are stored as their raw bit patterns.
      words.push_back(std::bit_cast<std::uint32_t>(value));
    }
    words.push_back(vertex.light);
  }
  // The fan count, like each fan's corner count, is followed by a zero word.
  words.push_back(static_cast<std::uint32_t>(fans.size()));
  words.push_back(0);
  for (const std::vector<std::uint32_t>& fan : fans) {
    words.push_back(static_cast<std::uint32_t>(fan.size()));
    words.push_back(0);
    // Corners beyond kLitFanMaxCorners are dropped and missing slots are written as 0. A fan {0,
    // 1, 2} writes 3, 0, 0, 1, 2, then zeros.
    for (std::size_t k = 0; k < kLitFanMaxCorners; ++k) words.push_back(k < fan.size() ? fan[k] : 0);
  }
}

void add_polygon_lit_mesh(ZmapLam& lam, const std::vector<MapPolygon>& polygons, std::uint32_t polygon,
                          std::uint32_t light) {
  std::vector<LitMeshVertex> vertices;
  // Corners become float positions as they stand, with u and v at 0; the single fan {0, 1, 2, 3}
  // expects four corners.
  for (const auto& corner : polygons[polygon].vertices) {
    vertices.push_back(LitMeshVertex{
        {static_cast<float>(corner[0]), static_cast<float>(corner[1]), static_cast<float>(corner[2])}, 0, 0, light});
  }
  add_lit_mesh(lam, polygon, vertices, {{0, 1, 2, 3}});
}

}  // namespace vb::test
