#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

namespace vb {

// A lock-free ring with one producer thread and one consumer thread. Positions run freely and
// wrap at 2^32: the count is write - read in unsigned arithmetic, and a slot is its position
// masked with the capacity - 1. The producer's position, the consumer's position and the
// reference count each sit on a cache line of their own so the two sides do not contend.
//
// Shared state: the producer alone stores write_position, the consumer alone read_position;
// each side publishes its slots with a release add and reads the other side's position with
// an acquire load. `references` starts at 2, one per side (see SharedRing).
template <class Slot, std::uint32_t Capacity>
struct SpscRing {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");
  static constexpr std::uint32_t kCapacity = Capacity;
  static constexpr std::uint32_t kMask = Capacity - 1;

  alignas(64) std::atomic<std::uint32_t> write_position{0};
  alignas(64) std::atomic<std::uint32_t> read_position{0};
  alignas(64) std::atomic<std::uint32_t> references{2};
  alignas(64) std::array<Slot, Capacity> slots{};
};

// One side's reference to a ring: moving it hands the reference on, dropping it gives the
// reference up, and whoever gives up the last one frees the ring (and with it whatever the
// records between the two positions still hold; the others are empty, moved out).
template <class Ring>
class SharedRing {
 public:
  SharedRing() = default;
  SharedRing(SharedRing&& other) noexcept : ring_(std::exchange(other.ring_, nullptr)) {}
  SharedRing& operator=(SharedRing&& other) noexcept {
    if (this != &other) {
      reset();
      ring_ = std::exchange(other.ring_, nullptr);
    }
    return *this;
  }
  SharedRing(const SharedRing&) = delete;
  SharedRing& operator=(const SharedRing&) = delete;
  ~SharedRing() { reset(); }

  // A new ring with both positions 0: the two references, one for each side.
  static std::pair<SharedRing, SharedRing> create() {
    Ring* ring = new Ring();
    return {SharedRing(ring), SharedRing(ring)};
  }

  void reset() {
    if (ring_ == nullptr) return;
    if (ring_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete ring_;
    ring_ = nullptr;
  }

  Ring* get() const { return ring_; }
  Ring& operator*() const { return *ring_; }
  Ring* operator->() const { return ring_; }
  explicit operator bool() const { return ring_ != nullptr; }

  // The holders left: 1 means the other side has let go.
  std::uint32_t references() const { return ring_->references.load(std::memory_order_acquire); }

 private:
  explicit SharedRing(Ring* ring) : ring_(ring) {}
  Ring* ring_ = nullptr;
};

// Records in the ring, as either side sees it.
template <class Slot, std::uint32_t Capacity>
std::uint32_t ring_count(const SpscRing<Slot, Capacity>& ring) {
  return ring.write_position.load(std::memory_order_acquire) - ring.read_position.load(std::memory_order_acquire);
}

// Producer: moves the record into the ring, or leaves it untouched and returns false when the
// ring is full.
template <class Slot, std::uint32_t Capacity>
bool ring_try_push(SpscRing<Slot, Capacity>& ring, Slot& record) {
  const std::uint32_t write = ring.write_position.load(std::memory_order_relaxed);
  const std::uint32_t read = ring.read_position.load(std::memory_order_acquire);
  if (write - read == Capacity) return false;
  ring.slots[write & (Capacity - 1)] = std::move(record);
  ring.write_position.fetch_add(1, std::memory_order_release);
  return true;
}

// Consumer: the oldest record, moved out of its slot, or nothing when the ring is empty.
template <class Slot, std::uint32_t Capacity>
std::optional<Slot> ring_try_take(SpscRing<Slot, Capacity>& ring) {
  const std::uint32_t read = ring.read_position.load(std::memory_order_relaxed);
  const std::uint32_t write = ring.write_position.load(std::memory_order_acquire);
  if (read == write) return std::nullopt;
  std::optional<Slot> record(std::move(ring.slots[read & (Capacity - 1)]));
  ring.read_position.fetch_add(1, std::memory_order_release);
  return record;
}

}  // namespace vb
