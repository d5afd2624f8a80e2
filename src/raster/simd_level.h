#pragma once

#include <cstdint>

// Marks a function compiled for AVX2. Such functions are reached only through a run-time check
// of the processor (supported_simd_level); everything else is compiled for the SSE2 baseline.
#define VB_AVX2 __attribute__((target("avx2")))

namespace vb {

// The instruction set a drawing call runs its inner loops with. Every level gives the same
// coverage, depth and vertex results as the plain code, and the same colours; the plain code
// stays the reference and runs where AVX2 is absent.
enum class SimdLevel : std::uint8_t {
  scalar,
  avx2,
};

// The best level the processor supports; a cheap read of the processor's feature bits.
SimdLevel best_simd_level();

// `level` if the processor supports it, otherwise the best level it does.
SimdLevel supported_simd_level(SimdLevel level);

}  // namespace vb
