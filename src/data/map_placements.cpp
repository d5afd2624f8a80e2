/*
 * Decodes ZPOZ.ANT. First come three arrays after a 32-byte header. Then comes an optional second
 * part with its own 16-byte header and three more arrays. Array 4 then gets the same
 * correct_tower_box call that the map objects get when it has 171 entries.
 */
#include "data/map_placements.h"

#include <cstring>

#include "common/little_endian.h"
#include "data/detail/record_decoding.h"
#include "data/detail/stream_reader.h"
#include "data/map_geometry.h"

namespace vb {
namespace {

void decode_placement(const std::uint8_t* p, EntityPlacement& placement) {
  placement.actor_description = load_u16le(p);
  for (int axis = 0; axis < 3; ++axis) placement.position[axis] = load_i16le(p + 2 + 2 * axis);
  placement.angle = load_i16le(p + 16);
  placement.patrol_list = load_i16le(p + 40);
  placement.in_use = load_u16le(p + 62);
  std::memcpy(placement.raw.data(), p, placement.raw.size());
}

// Points are stored by axis: the sixteen x values start at 8, the y values at 72 and the z values
// at 136, so point 2's y is at 8 + 64 + 8 = 80.
void decode_patrol_list(const std::uint8_t* p, PatrolPointList& list) {
  list.point_count = load_u32le(p);
  for (int axis = 0; axis < 3; ++axis) {
    for (std::uint32_t k = 0; k < kMaxPatrolPoints; ++k) list.points[axis][k] = load_i32le(p + 8 + 64 * axis + 4 * k);
  }
  list.area = decode_map_int_box(p + 200);
  list.area_in_use = load_u32le(p + 224);
  std::memcpy(list.raw.data(), p, list.raw.size());
}

void decode_position_box(const std::uint8_t* p, PositionBox& box) {
  box = {decode_map_int_box(p), detail::copy_record<32>(p)};
}

}  // namespace

IoResult<ZpozAnt> read_zpoz_ant(GameFileSource source) {
  detail::StreamReader in(source);
  std::array<std::uint8_t, 32> header{};
  if (IoStatus status = detail::read_signed_header(in, header, "POZC", false); !status) return status.error();
  ZpozAnt zpoz;
  IoStatus status = detail::read_records<decode_placement, 64>(in, load_u32le(header.data() + 4), zpoz.placements);
  if (status) status = detail::read_records<decode_patrol_list, 328>(in, load_u32le(header.data() + 8), zpoz.patrol_lists);
  if (status) status = detail::read_raw_records(in, load_u32le(header.data() + 12), zpoz.records_64);
  if (!status) return status.error();

  std::array<std::uint8_t, 16> second{};
  // Only an end of file at this point means there is no second part; any other read error is
  // passed on.
  if (IoStatus read = in.read(second); !read) {
    if (read.error() == IoErrorKind::unexpected_end_of_file) return zpoz;
    return read.error();
  }
  const std::uint64_t words = load_u32le(second.data() + 4);
  const std::uint64_t records = load_u32le(second.data() + 8);
  // Arrays 5 and 6 share the word count; fewer words than array 5 needs leave array 6 with a
  // negative length.
  if (words < 4 * records) return IoErrorKind::other;
  status = detail::read_records<decode_position_box, 32>(in, records, zpoz.boxes);
  // Arrays 4 and 5 are both sized by the record count.
  if (status) status = detail::read_raw_records(in, records, zpoz.records_16);
  if (status) status = detail::read_little_endian(in, words - 4 * records, zpoz.words);
  if (!status) return status.error();
  patch_map_position_data(zpoz.boxes);
  return zpoz;
}

void patch_map_position_data(std::vector<PositionBox>& boxes) {
  // The same index and call as for the 171 map objects in patch_map_voxel_data.
  if (boxes.size() != 171) return;
  detail::correct_tower_box(boxes[16].box);
}

}  // namespace vb
