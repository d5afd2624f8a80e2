/*
 * Reads and writes fixed-width integers and floats one byte at a time, low byte first, so the file
 * layout is the same on any host byte order.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vb {

// Explicit little-endian loads and stores for the fixed-size records of the game's files.

inline std::uint16_t load_u16le(const std::uint8_t* p) {
  // The bytes promote to int before the shift; bytes 0x34, 0x12 give 0x1234.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t load_u32le(const std::uint8_t* p) {
  // Each byte is widened to 32 bits before shifting, since a promoted int shifted by 24 could
  // overflow into its sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t load_u64le(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(load_u32le(p)) |
         (static_cast<std::uint64_t>(load_u32le(p + 4)) << 32);
}
inline std::int16_t load_i16le(const std::uint8_t* p) {
  // Values above 0x7FFF wrap to negatives, e.g. 0xFFFF gives -1.
  return static_cast<std::int16_t>(load_u16le(p));
}
inline std::int32_t load_i32le(const std::uint8_t* p) {
  return static_cast<std::int32_t>(load_u32le(p));
}
// The bits are reinterpreted, not converted: 0x3F800000 gives 1.0f.
inline float load_f32le(const std::uint8_t* p) { return std::bit_cast<float>(load_u32le(p)); }

inline void store_u16le(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void store_u32le(std::uint8_t* p, std::uint32_t v) {
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void store_u64le(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Appending forms, for writers that build a file in memory.
inline void append_u16le(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void append_u32le(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void append_i32le(std::vector<std::uint8_t>& out, std::int32_t v) {
  // The two's-complement bits are written unchanged, so -1 appends FF FF FF FF.
  append_u32le(out, static_cast<std::uint32_t>(v));
}
inline void append_f32le(std::vector<std::uint8_t>& out, float v) {
  append_u32le(out, std::bit_cast<std::uint32_t>(v));
}

}  // namespace vb
