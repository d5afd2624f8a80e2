#pragma once

// Marks a function compiled for AVX2. Such functions are reached only through a run-time check
// of the processor (supported_simd_level); everything else is compiled for the SSE2 baseline.
#define VB_AVX2 __attribute__((target("avx2")))
