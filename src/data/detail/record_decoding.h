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

inline std::uint32_t decode_u32(const std::uint8_t* p) { return load_u32le(p); }

}  // namespace vb::detail
