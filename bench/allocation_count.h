#pragma once

// Counts every allocation of the benchmark program, so that a benchmark can show that its
// loop allocates nothing. It defines the program's replacement of operator new: include it in
// the one source file of a benchmark program, and nowhere else.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vb::bench {

inline std::atomic<std::uint64_t> g_allocations{0};

}  // namespace vb::bench

// The pair below is all that a replacement needs; GCC cannot see that malloc pairs with free
// through the operators.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  vb::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
