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

// Fills every field that a section stores with a value made from the field's place: its offset
// in the record that holds it, and where that record lies (the list element, pool slot or ring
// cell). The values do not depend on the order in which the fields are visited, so the bytes
// written from such a state show any change of the file's order, and a hash of it any change of
// the hash's order. Moving a member inside its record changes the values too.
struct PlacedFiller {
  const void* base;        // the record the offsets count from
  std::uint64_t key = 1;   // where that record lies
  std::size_t list_length = 3;
  static constexpr bool kReading = true;

  static std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
  }
  std::uint64_t offset(const void* field) const {
    return static_cast<std::uint64_t>(static_cast<const char*>(field) - static_cast<const char*>(base));
  }
  std::uint32_t bits(const void* field, std::uint64_t part = 0) const {
    return static_cast<std::uint32_t>(mix(key * 0x9E3779B97F4A7C15ull + offset(field) * 0x100000001b3ull + part));
  }
  // Fields of `record`, found at `index` of the container at `container`, count from it.
  template <class Record, class Fields>
  void inside(Record& record, const void* container, std::uint64_t index, Fields&& fields) {
    const void* outer_base = base;
    const std::uint64_t outer_key = key;
    key = mix(key + offset(container) * 0x9E3779B97F4A7C15ull + index + 1);
    base = &record;
    fields(record);
    base = outer_base;
    key = outer_key;
  }

  void u8(std::uint8_t& v) { v = static_cast<std::uint8_t>(bits(&v)); }
  void boolean(std::uint8_t& v) { v = bits(&v) & 1; }
  void u16(std::uint16_t& v) { v = static_cast<std::uint16_t>(bits(&v)); }
  void u32(std::uint32_t& v) { v = bits(&v); }
  void i32(std::int32_t& v) { v = static_cast<std::int32_t>(bits(&v)); }
  void f32(float& v) { v = static_cast<float>(static_cast<std::int32_t>(bits(&v))) / 1024.0f; }
  void u64(std::uint64_t& v) { v = (std::uint64_t{bits(&v, 1)} << 32) | bits(&v); }
  void vec(Vec3& v) {
    for (float& c : v) f32(c);
  }
  template <class E>
  void enumeration(E& v, std::uint8_t highest) {
    v = static_cast<E>(bits(&v) % (highest + 1u));
  }
  void bytes(std::span<std::uint8_t> b) {
    for (std::uint8_t& x : b) u8(x);
  }
  void chars(std::span<char> c) {
    for (char& x : c) x = static_cast<char>(bits(&x));
  }
  template <class T, class Fields>
  void optional(std::optional<T>& value, Fields&& fields) {
    value.reset();
    if ((bits(&value) & 1) != 0) fields(value.emplace());
  }
  template <class T, class Fields>
  void list(std::vector<T>& items, std::size_t, Fields&& fields) {
    items.assign(list_length, T{});
    for (std::size_t i = 0; i < items.size(); ++i) inside(items[i], &items, i, fields);
  }
  // About half of the slots live.
  template <class Record, std::size_t N, class Fields>
  void pool(SlotPool<Record, N>& pool, Fields&& fields) {
    for (std::uint32_t& word : pool.occupancy) u32(word);
    for (PoolSlot<Record>& slot : pool.slots) {
      u32(slot.generation);
      slot.present = bits(&slot.present) & 1;
      slot.record = Record{};
      if (slot.present != 0) inside(slot.record, &pool, static_cast<std::uint64_t>(&slot - pool.slots.data()), fields);
    }
  }
  template <class Record, std::size_t N, class Fields>
  void ring(WorldRing<Record, N>& ring, Fields&& fields) {
    u32(ring.counter);
    for (std::size_t i = 0; i < N; ++i) inside(ring.records[i], &ring, i, fields);
  }
  bool ok() const { return true; }
};

}  // namespace vb::test
