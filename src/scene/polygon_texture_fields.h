#pragma once

#include <cstdint>

#include "common/little_endian.h"
#include "data/map_geometry.h"

namespace vb {

// The texture placement of a map polygon (bytes 26..33 of its record).
struct PolygonTextureFields {
  std::uint16_t yaw = 0;     // 1024ths of a turn
  std::int8_t offset_u = 0;  // texels
  std::int8_t offset_v = 0;
  std::uint8_t mapping = 0;  // low nibble: scale code; high nibble: rotation in 16ths of a turn
  std::uint16_t pitch = 0;   // 1024ths of a turn
};

inline PolygonTextureFields polygon_texture_fields(const MapPolygon& polygon) {
  const std::uint8_t* bytes = polygon.bytes_26.data();
  PolygonTextureFields fields;
  fields.yaw = load_u16le(bytes);
  fields.offset_u = static_cast<std::int8_t>(bytes[2]);
  fields.offset_v = static_cast<std::int8_t>(bytes[3]);
  fields.mapping = bytes[4];
  fields.pitch = load_u16le(bytes + 6);
  return fields;
}

}  // namespace vb
