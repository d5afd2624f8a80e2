#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vb {

template <class Record>
struct PoolSlot {
  std::uint8_t present = 0;
  Record record{};
  // Counts the allocations of the slot and survives its freeing, so that two states hold the
  // same object in a slot only when both are present with equal generations.
  std::uint32_t generation = 0;

  // The record of an absent slot is stale and never read, so it takes no part in the value:
  // copies leave it behind (see copy_world_state).
  friend bool operator==(const PoolSlot& a, const PoolSlot& b) {
    return a.present == b.present && a.generation == b.generation && (a.present == 0 || a.record == b.record);
  }
};

// A fixed-capacity pool of short-lived objects: occupancy words (bit s % 32 of word s / 32 set
// = slot s in use), then the slots. A slot is live only when its bit and its present flag are
// both set.
template <class Record, std::size_t Capacity>
struct SlotPool {
  static_assert(Capacity > 0 && Capacity % 32 == 0, "pools hold whole occupancy words");
  static constexpr std::size_t kCapacity = Capacity;
  static constexpr std::size_t kWordCount = Capacity / 32;

  std::array<std::uint32_t, kWordCount> occupancy{};
  std::array<PoolSlot<Record>, Capacity> slots{};

  friend bool operator==(const SlotPool&, const SlotPool&) = default;
};

// Stores the record in the lowest free slot (full words skipped) and returns its index; a full
// pool refuses and nothing is replaced.
template <class Record, std::size_t Capacity>
std::optional<std::uint32_t> allocate_pool_slot(SlotPool<Record, Capacity>& pool,
                                                const Record& record) {
  for (std::size_t word = 0; word < pool.occupancy.size(); ++word) {
    const std::uint32_t bits = pool.occupancy[word];
    if (bits == 0xffffffffu) continue;
    const int bit = std::countr_one(bits);
    pool.occupancy[word] = bits | (std::uint32_t{1} << bit);
    const auto index = static_cast<std::uint32_t>(word * 32 + static_cast<std::size_t>(bit));
    PoolSlot<Record>& slot = pool.slots[index];
    slot.record = record;
    slot.present = 1;
    ++slot.generation;
    return index;
  }
  return std::nullopt;
}

// Ends the object in the slot; its record and generation stay. An index beyond the pool frees
// nothing.
template <class Record, std::size_t Capacity>
void free_pool_slot(SlotPool<Record, Capacity>& pool, std::uint32_t index) {
  if (index >= Capacity) return;
  pool.slots[index].present = 0;
  pool.occupancy[index / 32] &= ~(std::uint32_t{1} << (index % 32));
}

template <class Record, std::size_t Capacity>
bool pool_slot_live(const SlotPool<Record, Capacity>& pool, std::uint32_t index) {
  if (index >= Capacity) return false;
  return (pool.occupancy[index / 32] >> (index % 32) & 1u) != 0 && pool.slots[index].present != 0;
}

// Calls visit(index, record) for every live slot in slot order. Empty words are skipped, and the
// word is read again before each bit, so a slot freed during the walk is not visited later in it.
template <class Record, std::size_t Capacity, class Visit>
void for_each_live_slot(SlotPool<Record, Capacity>& pool, Visit&& visit) {
  for (std::size_t word = 0; word < pool.occupancy.size(); ++word) {
    if (pool.occupancy[word] == 0) continue;
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
      if ((pool.occupancy[word] >> bit & 1u) == 0) continue;
      const auto index = static_cast<std::uint32_t>(word * 32 + bit);
      PoolSlot<Record>& slot = pool.slots[index];
      if (slot.present != 1) continue;
      visit(index, slot.record);
    }
  }
}

}  // namespace vb
