#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/vec3.h"

namespace vb {

// A read position in a save file's bytes. A read that finds fewer bytes than it needs fails and
// empties the cursor, so every later read fails too: a reader may test only once at its end.
struct SaveByteCursor {
  const std::uint8_t* data = nullptr;
  std::size_t remaining = 0;

  SaveByteCursor() = default;
  explicit SaveByteCursor(std::span<const std::uint8_t> bytes) : data(bytes.data()), remaining(bytes.size()) {}

  bool empty() const { return remaining == 0; }
  // The next n bytes, taken; nothing (and an emptied cursor) when fewer remain.
  const std::uint8_t* take(std::size_t n);
};

std::optional<std::uint8_t> read_save_u8(SaveByteCursor& cursor);
// Any non-zero byte is true.
std::optional<bool> read_save_bool(SaveByteCursor& cursor);
std::optional<std::uint16_t> read_save_u16(SaveByteCursor& cursor);
std::optional<std::uint32_t> read_save_u32(SaveByteCursor& cursor);
std::optional<std::uint64_t> read_save_u64(SaveByteCursor& cursor);
std::optional<float> read_save_f32(SaveByteCursor& cursor);
std::optional<Vec3> read_save_vec3(SaveByteCursor& cursor);

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> read_save_bytes(SaveByteCursor& cursor) {
  const std::uint8_t* p = cursor.take(N);
  if (p == nullptr) return std::nullopt;
  std::array<std::uint8_t, N> bytes;
  for (std::size_t i = 0; i < N; ++i) bytes[i] = p[i];
  return bytes;
}

}  // namespace vb
