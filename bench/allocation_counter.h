#pragma once

// Counts every heap allocation of a benchmark program, so that a benchmark can show that its
// loop allocates nothing, and the most bytes held at once, so that it can show what a step
// costs in memory. Include it in the one source file of a benchmark program: it replaces the
// global operator new and delete.

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vb::bench {

inline std::atomic<std::uint64_t> allocation_counter{0};
// Bytes held through operator new (as the allocator sizes the blocks), and the most held since
// the last reset_peak_bytes.
inline std::atomic<std::uint64_t> live_heap_bytes{0};
inline std::atomic<std::uint64_t> peak_heap_bytes{0};

inline std::uint64_t allocation_count() { return allocation_counter.load(std::memory_order_relaxed); }

inline void reset_peak_bytes() { peak_heap_bytes.store(live_heap_bytes.load()); }
inline std::uint64_t peak_bytes_since_reset() { return peak_heap_bytes.load(); }

inline void count_held(void* p) {
  const std::uint64_t size = malloc_usable_size(p);
  const std::uint64_t held = live_heap_bytes.fetch_add(size) + size;
  std::uint64_t peak = peak_heap_bytes.load(std::memory_order_relaxed);
  while (held > peak && !peak_heap_bytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
  }
}

inline void count_freed(void* p) {
  if (p != nullptr) live_heap_bytes.fetch_sub(malloc_usable_size(p));
}

}  // namespace vb::bench

// The replacement pair is malloc and free on both sides; GCC cannot see that they match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  vb::bench::allocation_counter.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    vb::bench::count_held(p);
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  vb::bench::count_freed(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  vb::bench::count_freed(p);
  std::free(p);
}
