#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "savegame/detail/save_codec.h"

namespace vb::test {

// Fills every field that a section stores with random values through the sections' own field
// lists: booleans 0 or 1, enumerations in range, finite floats. By default a quarter of the
// pool slots are live, optional parts present at random and lists 0..4 long; `full` makes every
// slot live, every optional part present and every list `list_length` long.
struct RandomFiller {
  std::mt19937& random;
  bool full = false;
  std::size_t list_length = 0;
  static constexpr bool kReading = true;

  std::uint32_t bits() { return static_cast<std::uint32_t>(random()); }
  void u8(std::uint8_t& v) { v = static_cast<std::uint8_t>(bits()); }
  void boolean(std::uint8_t& v) { v = bits() & 1; }
  void u16(std::uint16_t& v) { v = static_cast<std::uint16_t>(bits()); }
  void u32(std::uint32_t& v) { v = bits(); }
  void i32(std::int32_t& v) { v = static_cast<std::int32_t>(bits()); }
  void f32(float& v) { v = static_cast<float>(static_cast<std::int32_t>(bits())) / 1024.0f; }
  void u64(std::uint64_t& v) { v = (std::uint64_t{bits()} << 32) | bits(); }
  void vec(Vec3& v) {
    for (float& c : v) f32(c);
  }
  void sound_slot(SoundSlot& s) {
    u16(s.stamp);
    u8(s.sound);
    u8(s.volume);
  }
  template <class E>
  void enumeration(E& v, std::uint8_t highest) {
    v = static_cast<E>(bits() % (highest + 1u));
  }
  void bytes(std::span<std::uint8_t> b) {
    for (std::uint8_t& x : b) u8(x);
  }
  void chars(std::span<char> c) {
    for (char& x : c) x = static_cast<char>(bits());
  }
  template <class T, class Fields>
  void optional(std::optional<T>& value, Fields&& fields) {
    value.reset();
    if (full || (bits() & 1) != 0) fields(value.emplace());
  }
  template <class T, class Fields>
  void list(std::vector<T>& items, std::size_t, Fields&& fields) {
    items.assign(full ? list_length : bits() % 5, T{});
    for (T& item : items) fields(item);
  }
  template <class Record, std::size_t N, class Fields>
  void pool(SlotPool<Record, N>& pool, Fields&& fields) {
    for (std::uint32_t& word : pool.occupancy) u32(word);
    for (PoolSlot<Record>& slot : pool.slots) {
      u32(slot.generation);
      slot.present = full || bits() % 4 == 0 ? 1 : 0;
      slot.record = Record{};
      if (slot.present != 0) fields(slot.record);
    }
  }
  template <class Record, std::size_t N, class Fields>
  void ring(WorldRing<Record, N>& ring, Fields&& fields) {
    u32(ring.counter);
    for (Record& record : ring.records) fields(record);
  }
  bool ok() const { return true; }
};

}  // namespace vb::test
