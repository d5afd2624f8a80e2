#pragma once

#include <cstdint>
#include <cstring>

#include "common/little_endian.h"
#include "data/map_record_bytes.h"

namespace vb::detail {

template <std::size_t N>
RecordBytes<N> copy_record(const std::uint8_t* p) {
  RecordBytes<N> record;
  std::memcpy(record.data(), p, N);
  return record;
}

// Both the geometry and the placement file of one shipped map carry this box too low; it keeps
// its floor and grows upwards by 64.
inline void correct_tower_box(MapIntBox& box) {
  if (box == MapIntBox{{688, -816, -136}, {320, 320, 248}}) {
    box.centre[2] = -104;
    box.half_extent[2] = 280;
  }
}

}  // namespace vb::detail
