/*
 * Reads ZMAPnn.LAM and ZMAPnn.LEM. Neither 32-byte header is checked for a signature; only the
 * counts in it are used, and each array is read in file order.
 */
#include "data/map_lit_mesh.h"

#include <cstring>

#include "common/little_endian.h"
#include "data/detail/record_decoding.h"
#include "data/detail/stream_reader.h"

namespace vb {
namespace {

void decode_mesh_entry(const std::uint8_t* p, LitMeshEntry& mesh) { mesh = {load_u32le(p), load_u32le(p + 4)}; }

// Bytes 20..23 and 28..63 are kept only in raw.
void decode_surface_point(const std::uint8_t* p, SurfacePoint& point) {
  for (int axis = 0; axis < 3; ++axis) point.start[axis] = load_f32le(p + 4 * axis);
  point.length = load_f32le(p + 12);
  point.phase = load_u32le(p + 16);
  point.polygon = load_u32le(p + 24);
  std::memcpy(point.raw.data(), p, point.raw.size());
}

}  // namespace

IoResult<ZmapLam> read_zmap_lam(GameFileSource source, std::uint32_t object_count) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, 32> header{};
  if (IoStatus status = in.read(header); !status) return status.error();
  ZmapLam lam;
  IoStatus status = detail::read_records<decode_mesh_entry, 8>(in, load_u32le(header.data() + 4), lam.meshes);
  if (status) status = detail::read_little_endian(in, load_u32le(header.data() + 8), lam.mesh_words);
  if (!status) return status.error();
  const std::uint32_t point_count = load_u32le(header.data() + 20);
  // With no surface points, the file ends after array 2: arrays 3 to 5 stay empty and object_count
  // is not used.
  if (point_count == 0) return lam;
  status = detail::read_records<decode_surface_point, 64>(in, point_count, lam.surface_points);
  // This length comes from the caller's object count, not from the header.
  if (status) status = detail::read_raw_records(in, object_count, lam.object_entries);
  if (status) status = detail::read_little_endian(in, load_u32le(header.data() + 24), lam.words);
  if (!status) return status.error();
  return lam;
}

IoResult<ZmapLem> read_zmap_lem(GameFileSource source) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, 32> header{};
  if (IoStatus status = in.read(header); !status) return status.error();
  ZmapLem lem;
  // The record count is the word at header offset 4.
  IoStatus status = detail::read_raw_records(in, load_u32le(header.data() + 4), lem.records);
  if (!status) return status.error();
  return lem;
}

}  // namespace vb
