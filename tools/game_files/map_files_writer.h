#pragma once

#include "common/file_io.h"
#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"
#include "data/map_placements.h"

namespace vb::test {

// The map files as the game stores them, from their in-memory records: each record is its
// `raw` bytes (where it has them) with the named fields written over them, and the header
// counts are the array lengths. Tests that need a lying header change its bytes afterwards.
Bytes write_zvox_ant(const ZvoxAnt& zvox);
Bytes write_zmap_ant(const ZmapAnt& zmap);
// With `second_part` false the file ends after array 3.
Bytes write_zpoz_ant(const ZpozAnt& zpoz, bool second_part = true);
// Header counts from the arrays; array 4 is written as it is (its count is the map's object
// count). With no surface points the file ends after array 2.
Bytes write_zmap_lam(const ZmapLam& lam);
Bytes write_zmap_lem(const ZmapLem& lem);

struct LitFan {
  std::uint32_t corners = 3;
  std::array<std::int32_t, 6> vertices{};
};
// Appends a lit mesh of `vertex_count` vertices (vertex n at (n, 2n, 3n), colour n) and its
// fans to the mesh words, and its entry to the mesh table.
void add_lit_mesh(ZmapLam& lam, std::uint32_t vertex_count, const std::vector<LitFan>& fans);

// A map object with the given box, polygon range and kind; no lights (range 0..0).
MapObject make_map_object(MapIntBox box, std::uint32_t first_polygon, std::int32_t polygon_count,
                          std::uint8_t kind = kMapObjectKindRoom);
// A precipitation path from `start`, `length` long, ending on polygon `polygon`.
SurfacePoint make_surface_point(std::array<float, 3> start, float length, std::uint32_t phase = 0,
                                std::uint32_t polygon = 0);
// A square polygon of the given size around the object's centre.
MapPolygon make_map_polygon(std::uint16_t texture, std::int16_t size = 16);

}  // namespace vb::test
