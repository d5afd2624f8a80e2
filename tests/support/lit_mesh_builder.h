#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"

namespace vb::test {

// A vertex of a pre-lit polygon mesh, relative to its map object's centre.
struct LitMeshVertex {
  std::array<float, 3> position{};
  float u = 0;
  float v = 0;
  std::uint32_t light = 0;  // 0x00RRGGBB
};

// Appends a lit mesh for `polygon` to the words of `lam` and points its table entry at it (the
// table grows to reach the polygon). Each fan lists its corners as vertex numbers of this mesh;
// the fan record keeps six, unused ones 0.
void add_lit_mesh(ZmapLam& lam, std::uint32_t polygon, const std::vector<LitMeshVertex>& vertices,
                  const std::vector<std::vector<std::uint32_t>>& fans);

// A mesh of the polygon's own four corners as one fan of four, every vertex lit with `light`.
void add_polygon_lit_mesh(ZmapLam& lam, const std::vector<MapPolygon>& polygons, std::uint32_t polygon,
                          std::uint32_t light);

}  // namespace vb::test
