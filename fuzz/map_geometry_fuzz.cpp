#include "data/map_file_validation.h"
#include "fuzz_input.h"

// The input is a ZVOX.ANT file followed by a ZMAP.ANT file of the same map.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::FileHandle file = vb::fuzz::input_file(data, size);
  vb::IoResult<vb::ZvoxAnt> zvox = vb::read_zvox_ant({file.fd()});
  if (!zvox) return 0;
  vb::IoResult<vb::ZmapAnt> zmap = vb::read_zmap_ant({file.fd()}, *zvox);
  if (!zmap) return 0;
  vb::validate_map_files({.zvox = &*zvox, .zmap = &*zmap});
  // What the tree builders and queries do afterwards, without checks of their own.
  std::int64_t sum = 0;
  for (const vb::MapObject& object : zvox->objects) {
    for (std::int64_t p = object.first_polygon; p < std::int64_t{object.first_polygon} + object.polygon_count; ++p) {
      if (p >= static_cast<std::int64_t>(zmap->polygons.size())) __builtin_trap();
      sum += zmap->polygons[static_cast<std::size_t>(p)].texture;
    }
    for (std::int64_t l = object.first_light; l < object.light_end; ++l) {
      if (l < 0 || l >= static_cast<std::int64_t>(zvox->lights.size())) __builtin_trap();
      sum += zvox->lights[static_cast<std::size_t>(l)].level;
    }
  }
  return sum == -1 ? 1 : 0;
}
