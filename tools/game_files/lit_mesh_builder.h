#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"
#include "game_files/map_files_writer.h"

namespace vb::test {

// A vertex of a pre-lit polygon mesh, relative to its map object's centre.
struct LitMeshVertex {
  std::array<float, 3> position{};
  float u = 0;
  float v = 0;
  std::uint32_t light = 0;  // 0x00RRGGBB
};

// A fan naming its corners by vertex number; the record keeps six, unused ones 0.
LitFan lit_fan(std::initializer_list<std::int32_t> corners);

// Appends a lit mesh for `polygon` to the words of `lam` and points its table entry at it (the
// table grows to reach the polygon).
void add_lit_mesh(ZmapLam& lam, std::uint32_t polygon, const std::vector<LitMeshVertex>& vertices,
                  const std::vector<LitFan>& fans);

// A mesh of the polygon's own four corners as one fan of four, every vertex lit with `light`.
void add_polygon_lit_mesh(ZmapLam& lam, const std::vector<MapPolygon>& polygons, std::uint32_t polygon,
                          std::uint32_t light);

}  // namespace vb::test
