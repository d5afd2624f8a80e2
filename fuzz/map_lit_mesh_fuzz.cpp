#include "data/map_file_validation.h"
#include "fuzz_input.h"

namespace {

// Walks every lit mesh as the renderers do once the map's files are validated.
void walk_meshes(const vb::ZmapLam& lam) {
  for (const vb::LitMeshEntry& mesh : lam.meshes) {
    if (mesh.vertex_count == 0) continue;
    const std::uint64_t fan_count_at = mesh.start_word + std::uint64_t{6} * mesh.vertex_count;
    if (fan_count_at + 2 > lam.mesh_words.size()) __builtin_trap();
    const std::uint64_t fans = lam.mesh_words[fan_count_at];
    if (fan_count_at + 2 + 8 * fans > lam.mesh_words.size()) __builtin_trap();
    for (std::uint64_t f = 0; f < fans; ++f) {
      const std::uint32_t* fan = lam.mesh_words.data() + fan_count_at + 2 + 8 * f;
      if (fan[0] < 2 || fan[0] > 6) __builtin_trap();
      // Triangles (corner 0, corner k + 1, corner k + 2) for k = 0 to corners - 3.
      for (std::uint32_t k = 0; fan[0] > 2 && k < fan[0]; ++k) {
        if (fan[2 + k] >= mesh.vertex_count) __builtin_trap();
      }
    }
  }
}

}  // namespace

// The input is a map's ZVOX.ANT, ZMAP.ANT, ZMAPnn.LAM and ZMAPnn.LEM one after the other.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vb::FileHandle file = vb::fuzz::input_file(data, size);
  vb::IoResult<vb::ZvoxAnt> zvox = vb::read_zvox_ant({file.fd()});
  if (!zvox) return 0;
  vb::IoResult<vb::ZmapAnt> zmap = vb::read_zmap_ant({file.fd()}, *zvox);
  if (!zmap) return 0;
  vb::IoResult<vb::ZmapLam> lam = vb::read_zmap_lam({file.fd()}, static_cast<std::uint32_t>(zvox->objects.size()));
  if (!lam) return 0;
  vb::IoResult<vb::ZmapLem> lem = vb::read_zmap_lem({file.fd()});
  vb::validate_map_files({&*zvox, &*zmap, nullptr, &*lam, lem ? &*lem : nullptr});
  walk_meshes(*lam);
  if (lam->meshes.size() < zmap->polygons.size()) __builtin_trap();
  for (const vb::SurfacePoint& point : lam->surface_points) {
    if (point.polygon >= zmap->polygons.size()) __builtin_trap();
  }
  if (lem && lem->records.size() < zvox->objects.size()) __builtin_trap();
  return 0;
}
