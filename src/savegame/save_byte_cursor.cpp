/*
 * Reads little-endian values from a SaveByteCursor. Each reader takes its whole width in one take
 * and decodes it. When take fails, the reader gives nothing, and take has also emptied the cursor
 * for every read after it.
 */
#include "savegame/save_byte_cursor.h"

#include "common/little_endian.h"

namespace vb {

const std::uint8_t* SaveByteCursor::take(std::size_t n) {
  // Example: 3 bytes are left and a u32 is asked for. The cursor is emptied rather than left where
  // it was, so a later one-byte read fails as well.
  if (n > remaining) {
    data = nullptr;
    remaining = 0;
    return nullptr;
  }
  const std::uint8_t* p = data;
  data += n;
  remaining -= n;
  return p;
}

std::optional<std::uint8_t> read_save_u8(SaveByteCursor& cursor) {
  const std::uint8_t* p = cursor.take(1);
  if (p == nullptr) return std::nullopt;
  return *p;
}

std::optional<bool> read_save_bool(SaveByteCursor& cursor) {
  const std::uint8_t* p = cursor.take(1);
  if (p == nullptr) return std::nullopt;
  return *p != 0;
}

std::optional<std::uint16_t> read_save_u16(SaveByteCursor& cursor) {
  const std::uint8_t* p = cursor.take(2);
  if (p == nullptr) return std::nullopt;
  return load_u16le(p);
}

std::optional<std::uint32_t> read_save_u32(SaveByteCursor& cursor) {
  const std::uint8_t* p = cursor.take(4);
  if (p == nullptr) return std::nullopt;
  return load_u32le(p);
}

std::optional<std::uint64_t> read_save_u64(SaveByteCursor& cursor) {
  const std::uint8_t* p = cursor.take(8);
  if (p == nullptr) return std::nullopt;
  return load_u64le(p);
}

std::optional<float> read_save_f32(SaveByteCursor& cursor) {
  const std::uint8_t* p = cursor.take(4);
  if (p == nullptr) return std::nullopt;
  return load_f32le(p);
}

std::optional<Vec3> read_save_vec3(SaveByteCursor& cursor) {
  // One take of all 12 bytes: a short vector is refused whole, never read in part.
  const std::uint8_t* p = cursor.take(12);
  if (p == nullptr) return std::nullopt;
  return Vec3{load_f32le(p), load_f32le(p + 4), load_f32le(p + 8)};
}

}  // namespace vb
