/*
 * Writes three box lists in the 28-byte records the room-cluster fuzzer decodes: an L-shaped
 * layout, nested, touching and duplicate boxes, and the boxes from test::room_cluster_grid(4, 3).
 */
#include "common/little_endian.h"
#include "fuzz_input.h"
#include "support/room_cluster_map.h"

namespace vb::fuzz {

namespace {

// Each box becomes seven little-endian 32-bit words, centre, half extent, then group count;
// negative values are written as their unsigned bit pattern.
Bytes records(const std::vector<MapObject>& boxes) {
  Bytes out;
  for (const MapObject& box : boxes) {
    for (int axis = 0; axis < 3; ++axis) append_u32le(out, static_cast<std::uint32_t>(box.box.centre[axis]));
    for (int axis = 0; axis < 3; ++axis) append_u32le(out, static_cast<std::uint32_t>(box.box.half_extent[axis]));
    append_u32le(out, static_cast<std::uint32_t>(box.group_count));
  }
  return out;
}

}  // namespace

void write_seeds(const std::string& directory) {
  using test::room_box;
  write_seed(directory, "l_shape",
             records({room_box({0, 0, 0}, {200, 200, 100}, 1), room_box({90, 90, 0}, {110, 110, 100}, -1),
                      room_box({200, 0, 0}, {400, 60, 100}), room_box({340, 60, 0}, {400, 400, 100})}));
  // The first and last boxes are identical, so duplicates reach the builder.
  write_seed(directory, "nested_and_flat",
             records({room_box({0, 0, 0}, {400, 400, 200}), room_box({100, 100, 0}, {200, 200, 200}),
                      room_box({400, 0, 0}, {400, 400, 200}), room_box({400, 0, 0}, {600, 400, 200}),
                      room_box({0, 0, 0}, {400, 400, 200})}));
  write_seed(directory, "grid", records(test::room_cluster_grid(4, 3)));
}

}  // namespace vb::fuzz
