/*
 * Appends little-endian values to a growable byte array. Each writer encodes its value into a
 * small stack array and hands it to append, which gets room from grow and copies the bytes in.
 * grow is the only place where storage is reallocated. It raises the length before it returns
 * where the new bytes go, so callers write into room that is already counted.
 */
#include "savegame/save_byte_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "common/little_endian.h"

namespace vb {

// Gives room for n more bytes past the length. Example: an empty buffer asked for 4 gets capacity
// max(4, 16) = 16. A buffer at length 14 and capacity 16 asked for 4 needs 18, so its capacity
// doubles to 32. Only the first length_ bytes are copied into the new storage.
std::uint8_t* SaveByteBuffer::grow(std::size_t n) {
  const std::size_t needed = length_ + n;
  if (needed > capacity_) {
    std::size_t capacity = capacity_;
    if (capacity == 0) {
      capacity = std::max<std::size_t>(needed, 16);
    } else {
      while (capacity < needed) capacity *= 2;
    }
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[capacity]);
    if (length_ != 0) std::memcpy(grown.get(), storage_.get(), length_);
    storage_ = std::move(grown);
    capacity_ = capacity;
  }
  std::uint8_t* at = storage_.get() + length_;
  length_ = needed;
  return at;
}

void SaveByteBuffer::append(std::span<const std::uint8_t> bytes) {
  // An empty span may carry a null data pointer; returning early keeps it away from grow and
  // memcpy.
  if (bytes.empty()) return;
  std::memcpy(grow(bytes.size()), bytes.data(), bytes.size());
}

void SaveByteBuffer::append_byte(std::uint8_t value) { *grow(1) = value; }

void write_save_u8(SaveByteBuffer& buffer, std::uint8_t value) { buffer.append_byte(value); }

void write_save_bool(SaveByteBuffer& buffer, std::uint8_t value) { buffer.append_byte(value != 0 ? 1 : 0); }

void write_save_u16(SaveByteBuffer& buffer, std::uint16_t value) {
  std::uint8_t bytes[2];
  store_u16le(bytes, value);
  buffer.append(bytes);
}

void write_save_u32(SaveByteBuffer& buffer, std::uint32_t value) {
  std::uint8_t bytes[4];
  store_u32le(bytes, value);
  buffer.append(bytes);
}

void write_save_i32(SaveByteBuffer& buffer, std::int32_t value) {
  // The cast keeps the two's-complement bits, so -1 is stored as four 0xFF bytes.
  write_save_u32(buffer, static_cast<std::uint32_t>(value));
}

void write_save_f32(SaveByteBuffer& buffer, float value) {
  write_save_u32(buffer, std::bit_cast<std::uint32_t>(value));
}

void write_save_u64(SaveByteBuffer& buffer, std::uint64_t value) {
  std::uint8_t bytes[8];
  store_u64le(bytes, value);
  buffer.append(bytes);
}

void write_save_i32_triple(SaveByteBuffer& buffer, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint8_t bytes[12];
  store_u32le(bytes, a);
  store_u32le(bytes + 4, b);
  store_u32le(bytes + 8, c);
  buffer.append(bytes);
}

void write_save_vec3(SaveByteBuffer& buffer, const Vec3& value) {
  write_save_i32_triple(buffer, std::bit_cast<std::uint32_t>(value[0]), std::bit_cast<std::uint32_t>(value[1]),
                        std::bit_cast<std::uint32_t>(value[2]));
}

void write_save_bytes(SaveByteBuffer& buffer, std::span<const std::uint8_t> bytes) { buffer.append(bytes); }

}  // namespace vb
