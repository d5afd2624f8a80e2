#include "data/map_lit_mesh.h"

#include <cstring>

#include "common/little_endian.h"
#include "data/detail/record_decoding.h"
#include "data/detail/stream_reader.h"

namespace vb {
namespace {

LitMeshEntry decode_mesh_entry(const std::uint8_t* p) { return {load_u32le(p), load_u32le(p + 4)}; }

SurfacePoint decode_surface_point(const std::uint8_t* p) {
  SurfacePoint point;
  for (int axis = 0; axis < 3; ++axis) point.start[axis] = load_f32le(p + 4 * axis);
  point.length = load_f32le(p + 12);
  point.phase = load_u32le(p + 16);
  point.polygon = load_u32le(p + 24);
  std::memcpy(point.raw.data(), p, point.raw.size());
  return point;
}

}  // namespace

IoResult<ZmapLam> read_zmap_lam(GameFileSource source, std::uint32_t object_count) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, 32> header{};
  if (IoStatus status = in.read(header); !status) return status.error();
  ZmapLam lam;
  IoStatus status = detail::read_records(in, load_u32le(header.data() + 4), 8, lam.meshes, decode_mesh_entry);
  if (status) status = detail::read_records(in, load_u32le(header.data() + 8), 4, lam.mesh_words, detail::decode_u32);
  if (!status) return status.error();
  const std::uint32_t point_count = load_u32le(header.data() + 20);
  if (point_count == 0) return lam;
  status = detail::read_records(in, point_count, 64, lam.surface_points, decode_surface_point);
  if (status) status = detail::read_records(in, object_count, 8, lam.object_entries, detail::copy_record<8>);
  if (status) status = detail::read_records(in, load_u32le(header.data() + 24), 4, lam.words, detail::decode_u32);
  if (!status) return status.error();
  return lam;
}

IoResult<ZmapLem> read_zmap_lem(GameFileSource source) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, 32> header{};
  if (IoStatus status = in.read(header); !status) return status.error();
  ZmapLem lem;
  IoStatus status = detail::read_records(in, load_u32le(header.data() + 4), 256, lem.records, detail::copy_record<256>);
  if (!status) return status.error();
  return lem;
}

}  // namespace vb
