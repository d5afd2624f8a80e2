#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "world_state/world_state.h"

namespace vb::test {

// Walks a world-state value member by member through the records' field visitors, handing
// every scalar to `sink.scalar(value)`: integers, enumerations, floats, and the presence byte
// of an optional, the length of a list (u64) and a pool's occupancy words, presence bytes and
// generations; an absent pool slot's record and an absent optional are left out. With `T`
// const the sink only reads; otherwise it may write, and lists and optionals take the
// lengths and presence it writes.
template <class Sink, class T>
void walk_state(Sink& sink, T& value);

namespace walk_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class U>
struct IsVector<std::vector<U>> : std::true_type {};

template <class T>
struct IsArray : std::false_type {};
template <class U, std::size_t N>
struct IsArray<std::array<U, N>> : std::true_type {};

template <class T>
struct IsPool : std::false_type {};
template <class U, std::size_t N>
struct IsPool<SlotPool<U, N>> : std::true_type {};

template <class T>
struct IsRing : std::false_type {};
template <class U, std::size_t N>
struct IsRing<WorldRing<U, N>> : std::true_type {};

}  // namespace walk_detail

template <class Sink, class T>
void walk_state(Sink& sink, T& value) {
  using V = std::remove_const_t<T>;
  constexpr bool writable = !std::is_const_v<T>;
  if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) {
    sink.scalar(value);
  } else if constexpr (walk_detail::IsArray<V>::value) {
    for (auto& element : value) walk_state(sink, element);
  } else if constexpr (walk_detail::IsOptional<V>::value) {
    std::uint8_t present = value.has_value() ? 1 : 0;
    sink.scalar(present);
    if constexpr (writable) {
      if (present == 0) {
        value.reset();
      } else if (!value) {
        value.emplace();
      }
    }
    if (value) walk_state(sink, *value);
  } else if constexpr (walk_detail::IsVector<V>::value) {
    std::uint64_t size = value.size();
    sink.scalar(size);
    if constexpr (writable) value.resize(static_cast<std::size_t>(size));
    for (auto& element : value) walk_state(sink, element);
  } else if constexpr (walk_detail::IsPool<V>::value) {
    for (auto& word : value.occupancy) walk_state(sink, word);
    for (auto& slot : value.slots) {
      walk_state(sink, slot.present);
      walk_state(sink, slot.generation);
      if (slot.present != 0) walk_state(sink, slot.record);
    }
  } else if constexpr (walk_detail::IsRing<V>::value) {
    walk_state(sink, value.counter);
    for (auto& record : value.records) walk_state(sink, record);
  } else {
    visit_fields(value, [&](auto& field) { walk_state(sink, field); });
  }
}

}  // namespace vb::test
