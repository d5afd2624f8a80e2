#pragma once

// Counts every heap allocation of a benchmark program, so that a benchmark can show that its
// loop allocates nothing. Include it in the one source file of a benchmark program: it
// replaces the global operator new and delete.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vb::bench {

inline std::atomic<std::uint64_t> allocation_counter{0};

inline std::uint64_t allocation_count() { return allocation_counter.load(std::memory_order_relaxed); }

}  // namespace vb::bench

// The replacement pair is malloc and free on both sides; GCC cannot see that they match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  vb::bench::allocation_counter.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
