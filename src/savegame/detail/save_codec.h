#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "savegame/save_byte_buffer.h"
#include "savegame/save_byte_cursor.h"
#include "world_state/slot_pool.h"
#include "world_state/world_ring.h"

namespace vb::save_detail {

inline constexpr std::uint64_t kMaxSavedListBytes = std::uint64_t{1} << 30;

// Every section is written and read by one template over these two, so that the order of the
// fields is written down once. The writer's calls take values, the reader's references; a
// record's field function takes `const R&` when writing and `R&` when reading.
struct SaveWriter {
  SaveByteBuffer& out;

  static constexpr bool kReading = false;

  void u8(std::uint8_t v) { write_save_u8(out, v); }
  void boolean(std::uint8_t v) { write_save_bool(out, v); }
  void u16(std::uint16_t v) { write_save_u16(out, v); }
  void u32(std::uint32_t v) { write_save_u32(out, v); }
  void i32(std::int32_t v) { write_save_i32(out, v); }
  void f32(float v) { write_save_f32(out, v); }
  void u64(std::uint64_t v) { write_save_u64(out, v); }
  void vec(const Vec3& v) { write_save_vec3(out, v); }
  template <class E>
  void enumeration(E v, std::uint8_t) {
    u8(static_cast<std::uint8_t>(v));
  }
  void bytes(std::span<const std::uint8_t> b) { write_save_bytes(out, b); }
  void chars(std::span<const char> c) {
    write_save_bytes(out, {reinterpret_cast<const std::uint8_t*>(c.data()), c.size()});
  }

  template <class T, class Fields>
  void optional(const std::optional<T>& value, Fields&& fields) {
    boolean(value.has_value() ? 1 : 0);
    if (value) fields(*value);
  }

  template <class T, class Fields>
  void list(const std::vector<T>& items, std::size_t, Fields&& fields) {
    u64(items.size());
    for (const T& item : items) fields(item);
  }

  template <class Record, std::size_t N, class Fields>
  void pool(const SlotPool<Record, N>& pool, Fields&& fields) {
    for (std::uint32_t word : pool.occupancy) u32(word);
    for (const PoolSlot<Record>& slot : pool.slots) {
      u32(slot.generation);
      boolean(slot.present);
      if (slot.present != 0) fields(slot.record);
    }
  }

  template <class Record, std::size_t N, class Fields>
  void ring(const WorldRing<Record, N>& ring, Fields&& fields) {
    u32(ring.counter);
    for (const Record& record : ring.records) fields(record);
  }

  bool ok() const { return true; }
};

struct SaveReader {
  SaveByteCursor& in;
  bool failed = false;

  static constexpr bool kReading = true;

  // Ends the section: the cursor is emptied so that nothing after it can be read either.
  void fail() {
    failed = true;
    in.take(in.remaining + 1);
  }

  template <class T>
  void take(T& field, std::optional<T> value) {
    if (value) {
      field = *value;
    } else {
      failed = true;
    }
  }

  void u8(std::uint8_t& v) { take(v, read_save_u8(in)); }
  void boolean(std::uint8_t& v) {
    const std::optional<bool> b = read_save_bool(in);
    if (b) {
      v = *b ? 1 : 0;
    } else {
      failed = true;
    }
  }
  void u16(std::uint16_t& v) { take(v, read_save_u16(in)); }
  void u32(std::uint32_t& v) { take(v, read_save_u32(in)); }
  void i32(std::int32_t& v) {
    std::uint32_t u = 0;
    u32(u);
    v = static_cast<std::int32_t>(u);
  }
  void f32(float& v) { take(v, read_save_f32(in)); }
  void u64(std::uint64_t& v) { take(v, read_save_u64(in)); }
  void vec(Vec3& v) { take(v, read_save_vec3(in)); }
  // A byte above `highest` fails the section.
  template <class E>
  void enumeration(E& v, std::uint8_t highest) {
    std::uint8_t raw = 0;
    u8(raw);
    if (failed) return;
    if (raw > highest) {
      fail();
      return;
    }
    v = static_cast<E>(raw);
  }
  void bytes(std::span<std::uint8_t> b) {
    const std::uint8_t* p = in.take(b.size());
    if (p == nullptr) {
      failed = true;
      return;
    }
    std::memcpy(b.data(), p, b.size());
  }
  void chars(std::span<char> c) { bytes({reinterpret_cast<std::uint8_t*>(c.data()), c.size()}); }

  template <class T, class Fields>
  void optional(std::optional<T>& value, Fields&& fields) {
    std::uint8_t present = 0;
    boolean(present);
    if (failed || present == 0) {
      value.reset();
      return;
    }
    fields(value.emplace());
  }

  // The count must fit in the bytes left at `smallest` bytes an element, so a count larger
  // than the file allocates nothing; the list still grows as its elements arrive. An element
  // can be far larger in memory than in the file (an inactive actor is one byte), so the list's
  // memory is bounded too, far above what a full world takes.
  template <class T, class Fields>
  void list(std::vector<T>& items, std::size_t smallest, Fields&& fields) {
    items.clear();
    std::uint64_t count = 0;
    u64(count);
    if (failed) return;
    if (count > in.remaining / smallest || count > kMaxSavedListBytes / sizeof(T)) {
      fail();
      return;
    }
    items.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count && !failed; ++i) fields(items.emplace_back());
    if (failed) items.clear();
  }

  template <class Record, std::size_t N, class Fields>
  void pool(SlotPool<Record, N>& pool, Fields&& fields) {
    for (std::uint32_t& word : pool.occupancy) u32(word);
    for (PoolSlot<Record>& slot : pool.slots) {
      if (failed) return;
      u32(slot.generation);
      boolean(slot.present);
      if (slot.present != 0) {
        fields(slot.record);
      } else {
        slot.record = Record{};
      }
    }
  }

  template <class Record, std::size_t N, class Fields>
  void ring(WorldRing<Record, N>& ring, Fields&& fields) {
    u32(ring.counter);
    for (Record& record : ring.records) {
      if (failed) return;
      fields(record);
    }
  }

  bool ok() const { return !failed; }
};

}  // namespace vb::save_detail
