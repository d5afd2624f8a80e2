#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "common/vec3.h"

namespace vb {

// The bytes of a save file being built. Capacity grows by doubling (an empty buffer starts at
// max(needed, 16)), so that writing a whole world state moves its bytes only a few times.
class SaveByteBuffer {
 public:
  SaveByteBuffer() = default;
  // A buffer that already holds `length` zero bytes and no spare room (the save header's place).
  explicit SaveByteBuffer(std::size_t length)
      : storage_(std::make_unique<std::uint8_t[]>(length)), capacity_(length), length_(length) {}

  std::size_t length() const { return length_; }
  std::size_t capacity() const { return capacity_; }
  std::span<const std::uint8_t> bytes() const { return {storage_.get(), length_}; }
  std::span<std::uint8_t> mutable_bytes() { return {storage_.get(), length_}; }

  void append(std::span<const std::uint8_t> bytes);
  void append_byte(std::uint8_t value);

 private:
  std::uint8_t* grow(std::size_t n);

  // Grown storage is not zeroed: only the bytes below the length are ever read.
  std::unique_ptr<std::uint8_t[]> storage_;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
};

void write_save_u8(SaveByteBuffer& buffer, std::uint8_t value);
// Any non-zero byte is stored as 1.
void write_save_bool(SaveByteBuffer& buffer, std::uint8_t value);
void write_save_u16(SaveByteBuffer& buffer, std::uint16_t value);
void write_save_u32(SaveByteBuffer& buffer, std::uint32_t value);
void write_save_i32(SaveByteBuffer& buffer, std::int32_t value);
void write_save_f32(SaveByteBuffer& buffer, float value);
void write_save_u64(SaveByteBuffer& buffer, std::uint64_t value);
void write_save_i32_triple(SaveByteBuffer& buffer, std::uint32_t a, std::uint32_t b, std::uint32_t c);
void write_save_vec3(SaveByteBuffer& buffer, const Vec3& value);
void write_save_bytes(SaveByteBuffer& buffer, std::span<const std::uint8_t> bytes);

}  // namespace vb
