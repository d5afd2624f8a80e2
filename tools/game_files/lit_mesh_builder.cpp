/*
 * Builds lit-mesh test data inside a ZmapLam. lit_fan packs a corner list into a fixed fan record.
 * add_lit_mesh appends a mesh's vertices and fans to the shared mesh_words stream and points the
 * polygon's table entry at its first word. add_polygon_lit_mesh derives a one-fan mesh from a map
 * polygon's corners.
 */
#include "game_files/lit_mesh_builder.h"

#include <bit>

namespace vb::test {

LitFan lit_fan(std::initializer_list<std::int32_t> corners) {
  LitFan fan;
  fan.corners = static_cast<std::uint32_t>(corners.size());
  std::size_t k = 0;
  // Slots not listed stay 0 from the value-initialised array, so lit_fan({0, 1, 2, 3}) gives
  // corners 4 and vertices {0, 1, 2, 3, 0, 0}.
  for (const std::int32_t corner : corners) fan.vertices[k++] = corner;
  return fan;
}

void add_lit_mesh(ZmapLam& lam, std::uint32_t polygon, const std::vector<LitMeshVertex>& vertices,
                  const std::vector<LitFan>& fans) {
  // The table is indexed by polygon number, so skipped polygons get default entries; polygon 5 on
  // an empty table yields six entries.
  if (lam.meshes.size() <= polygon) lam.meshes.resize(polygon + 1);
  // The start word is read before anything is appended, so it is the index of this mesh's first
  // word.
  lam.meshes[polygon] = LitMeshEntry{static_cast<std::uint32_t>(lam.mesh_words.size()),
                                     static_cast<std::uint32_t>(vertices.size())};
  auto& words = lam.mesh_words;
  for (const LitMeshVertex& vertex : vertices) {
    // Each vertex takes six words: the bit patterns of x, y, z, u and v, then its light.
    for (const float value : {vertex.position[0], vertex.position[1], vertex.position[2], vertex.u, vertex.v}) {
      words.push_back(std::bit_cast<std::uint32_t>(value));
    }
    words.push_back(vertex.light);
  }
  // After the vertices come the fan count and a zero word, then eight words per fan (count, zero,
  // six corners). Four vertices and one fan make 24 + 2 + 8 = 34 words.
  words.push_back(static_cast<std::uint32_t>(fans.size()));
  words.push_back(0);
  for (const LitFan& fan : fans) {
    words.push_back(fan.corners);
    words.push_back(0);
    for (const std::int32_t corner : fan.vertices) words.push_back(static_cast<std::uint32_t>(corner));
  }
}

void add_polygon_lit_mesh(ZmapLam& lam, const std::vector<MapPolygon>& polygons, std::uint32_t polygon,
                          std::uint32_t light) {
  std::vector<LitMeshVertex> vertices;
  for (const auto& corner : polygons[polygon].vertices) {
    vertices.push_back(LitMeshVertex{
        {static_cast<float>(corner[0]), static_cast<float>(corner[1]), static_cast<float>(corner[2])}, 0, 0, light});
  }
  // Every vertex has u and v 0, and the single fan names corners 0 to 3.
  add_lit_mesh(lam, polygon, vertices, {lit_fan({0, 1, 2, 3})});
}

}  // namespace vb::test
