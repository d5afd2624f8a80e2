/*
 * Picks AVX2 at run time only when the processor reports it, otherwise the scalar path.
 */
#include "raster/simd_level.h"

namespace vb {

SimdLevel best_simd_level() {
  return __builtin_cpu_supports("avx2") ? SimdLevel::avx2 : SimdLevel::scalar;
}

SimdLevel supported_simd_level(SimdLevel level) {
  return level == SimdLevel::avx2 ? best_simd_level() : SimdLevel::scalar;
}

}  // namespace vb
