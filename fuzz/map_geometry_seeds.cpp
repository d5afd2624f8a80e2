/*
 * Writes map seeds, each a ZVOX.ANT followed by a ZMAP.ANT as the geometry fuzzer reads them: a
 * small two-object map with one light, and a 171-object map over 200 polygons.
 */
#include "fuzz_input.h"
#include "game_files/map_files_writer.h"

namespace vb::fuzz {

// Joins the parts in the order given.
Bytes concatenate(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

void write_seeds(const std::string& directory) {
  ZvoxAnt zvox;
  zvox.objects = {test::make_map_object({{0, 0, 0}, {64, 64, 64}}, 0, 2), test::make_map_object({}, 2, 1, 0)};
  // light_end 1 fits the single light added on the next line.
  zvox.objects[0].light_end = 1;
  zvox.lights.resize(1);
  zvox.trigger_boxes.resize(1);
  ZmapAnt zmap;
  zmap.polygons.assign(3, test::make_map_polygon(1));
  write_seed(directory, "small", concatenate({test::write_zvox_ant(zvox), test::write_zmap_ant(zmap)}));
  // The shipped map that the fixed corrections are made for.
  ZvoxAnt patched;
  for (std::uint32_t i = 0; i < 171; ++i) patched.objects.push_back(test::make_map_object({}, i, 1));
  ZmapAnt polygons;
  polygons.polygons.assign(200, test::make_map_polygon(1));
  write_seed(directory, "patched", concatenate({test::write_zvox_ant(patched), test::write_zmap_ant(polygons)}));
}

}  // namespace vb::fuzz
