/*
 * Writes one seed holding ZVOX.ANT, ZMAP.ANT, ZMAPnn.LAM and ZMAPnn.LEM back to back, in the order
 * the lit-mesh fuzzer reads them.
 */
#include "fuzz_input.h"
#include "game_files/map_files_writer.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  ZvoxAnt zvox;
  zvox.objects = {test::make_map_object({}, 0, 2)};
  ZmapAnt zmap;
  zmap.polygons.assign(2, test::make_map_polygon(1));
  ZmapLam lam;
  // Corner counts 4 and 3 lie within the 2 to 6 the fuzzer accepts.
  test::add_lit_mesh(lam, 4, {{.corners = 4, .vertices = {0, 1, 2, 3}}, {.corners = 3, .vertices = {0, 2, 3}}});
  test::add_lit_mesh(lam, 0, {});
  lam.surface_points.resize(1);
  // Polygon 1 lies within the two polygons assigned above.
  lam.surface_points[0].polygon = 1;
  lam.object_entries.resize(1);
  lam.words = {5};
  ZmapLem lem;
  lem.records.resize(1);
  Bytes out;
  for (const Bytes& part : {test::write_zvox_ant(zvox), test::write_zmap_ant(zmap), test::write_zmap_lam(lam),
                            test::write_zmap_lem(lem)}) {
    out.insert(out.end(), part.begin(), part.end());
  }
  write_seed(directory, "map", out);
}

}  // namespace vb::fuzz
