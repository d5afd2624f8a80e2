#pragma once

#include <immintrin.h>

#include <cstdint>

#include "raster/detail/float_ops.h"
#include "raster/detail/pixel_ops.h"
#include "raster/detail/simd.h"

// The pixel rules of pixel_ops.h for eight pixels at once, one channel per register, each
// operation the same as in the plain form.
namespace vb::raster_detail {

struct Channels8 {
  __m256 v[4];
};

VB_AVX2 inline Channels8 unpack_bytes(__m256i words) {
  const __m256i low_byte = _mm256_set1_epi32(0xFF);
  Channels8 out;
  out.v[0] = _mm256_cvtepi32_ps(_mm256_and_si256(words, low_byte));
  out.v[1] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(words, 8), low_byte));
  out.v[2] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(words, 16), low_byte));
  out.v[3] = _mm256_cvtepi32_ps(_mm256_srli_epi32(words, 24));
  return out;
}

VB_AVX2 inline __m256i channel_bytes(__m256 value) {
  const __m256 limited =
      _mm256_max_ps(_mm256_min_ps(value, _mm256_set1_ps(255.0f)), _mm256_setzero_ps());
  return _mm256_cvttps_epi32(limited);
}

VB_AVX2 inline __m256i pack_channels(const __m256 out[4]) {
  __m256i packed = channel_bytes(out[0]);
  packed = _mm256_or_si256(packed, _mm256_slli_epi32(channel_bytes(out[1]), 8));
  packed = _mm256_or_si256(packed, _mm256_slli_epi32(channel_bytes(out[2]), 16));
  return _mm256_or_si256(packed, _mm256_slli_epi32(channel_bytes(out[3]), 24));
}

VB_AVX2 inline __m256i keep_fourth_byte(__m256i packed, __m256i destination) {
  const __m256i low = _mm256_set1_epi32(0x00FFFFFF);
  return _mm256_or_si256(_mm256_and_si256(packed, low), _mm256_andnot_si256(low, destination));
}

template <PixelOp Op>
VB_AVX2 inline __m256i affine_pixels(__m256i texels, const __m256 c[4], const __m256 f[4],
                                     __m256i destination) {
  __m256 out[4];
  if constexpr (Op == PixelOp::opaque) {
    const Channels8 t = unpack_bytes(texels);
    for (int i = 0; i < 4; ++i) out[i] = _mm256_add_ps(_mm256_mul_ps(t.v[i], c[i]), f[i]);
  } else if constexpr (Op == PixelOp::blend) {
    const Channels8 t = unpack_bytes(texels);
    const Channels8 d = unpack_bytes(destination);
    const __m256 alpha = _mm256_mul_ps(t.v[3], _mm256_set1_ps(kInverse255));
    for (int i = 0; i < 4; ++i) {
      const __m256 sum = _mm256_add_ps(d.v[i], _mm256_mul_ps(t.v[i], c[i]));
      out[i] = _mm256_add_ps(sum, _mm256_mul_ps(alpha, _mm256_sub_ps(f[i], d.v[i])));
    }
  } else if constexpr (Op == PixelOp::colour_opaque) {
    const __m256 full = _mm256_set1_ps(255.0f);
    for (int i = 0; i < 4; ++i) out[i] = _mm256_add_ps(_mm256_mul_ps(full, c[i]), f[i]);
  } else {
    const Channels8 d = unpack_bytes(destination);
    const __m256 full = _mm256_set1_ps(255.0f);
    for (int i = 0; i < 3; ++i) out[i] = _mm256_add_ps(d.v[i], _mm256_mul_ps(full, c[i]));
    out[3] = _mm256_setzero_ps();
    return keep_fourth_byte(pack_channels(out), destination);
  }
  return pack_channels(out);
}

template <PixelOp Op>
VB_AVX2 inline __m256i perspective_pixels(__m256i texels, const __m256 k[4], const __m256 f[4],
                                          __m256 z, __m256i destination) {
  __m256 out[4];
  if constexpr (Op == PixelOp::opaque) {
    const Channels8 t = unpack_bytes(texels);
    for (int i = 0; i < 4; ++i) {
      out[i] = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(t.v[i], k[i]), f[i]), z);
    }
  } else if constexpr (Op == PixelOp::blend) {
    const Channels8 t = unpack_bytes(texels);
    const Channels8 d = unpack_bytes(destination);
    const __m256 alpha = _mm256_mul_ps(t.v[3], _mm256_set1_ps(kInverse255));
    for (int i = 0; i < 4; ++i) {
      const __m256 sum = _mm256_add_ps(d.v[i], _mm256_mul_ps(t.v[i], _mm256_mul_ps(k[i], z)));
      const __m256 fog = _mm256_sub_ps(_mm256_mul_ps(f[i], z), d.v[i]);
      out[i] = _mm256_add_ps(sum, _mm256_mul_ps(alpha, fog));
    }
  } else if constexpr (Op == PixelOp::colour_opaque) {
    const __m256 full = _mm256_set1_ps(255.0f);
    for (int i = 0; i < 4; ++i) {
      out[i] = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(full, k[i]), f[i]), z);
    }
  } else {
    const Channels8 d = unpack_bytes(destination);
    const __m256 full = _mm256_set1_ps(255.0f);
    for (int i = 0; i < 3; ++i) {
      out[i] = _mm256_add_ps(d.v[i], _mm256_mul_ps(full, _mm256_mul_ps(k[i], z)));
    }
    out[3] = _mm256_setzero_ps();
    return keep_fourth_byte(pack_channels(out), destination);
  }
  return pack_channels(out);
}

// The depth stage of eight pixels: the mode's test (lanes of `pass` all ones where it passes) and
// its write of the passing values. Returns the passing lanes as bits (0xFF without a test).
template <DepthMode Depth>
VB_AVX2 inline int depth_stage(float* depth, __m256 value, __m256& pass) {
  if constexpr (reads_depth(Depth)) {
    const __m256 stored = _mm256_loadu_ps(depth);
    pass = _mm256_cmp_ps(value, stored, _CMP_GE_OQ);
    const int mask = _mm256_movemask_ps(pass);
    if constexpr (writes_depth(Depth)) {
      if (mask != 0) _mm256_storeu_ps(depth, _mm256_blendv_ps(stored, value, pass));
    }
    return mask;
  } else {
    if constexpr (writes_depth(Depth)) _mm256_storeu_ps(depth, value);
    pass = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    return 0xFF;
  }
}

// The destination pixels that the rule reads or that failed lanes must keep.
template <PixelOp Op>
VB_AVX2 inline __m256i load_destination(const std::uint32_t* colour, int mask) {
  if (reads_destination(Op) || mask != 0xFF) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colour));
  }
  return _mm256_setzero_si256();
}

// Stores the results of the passing lanes; the others keep their destination.
VB_AVX2 inline void store_passing(std::uint32_t* colour, __m256i result, __m256i destination,
                                  __m256 pass, int mask) {
  if (mask != 0xFF) result = _mm256_blendv_epi8(destination, result, _mm256_castps_si256(pass));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(colour), result);
}

// Eight lanes 0..7 as floats and as integers.
VB_AVX2 inline __m256 lane_offsets_ps() { return _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7); }
VB_AVX2 inline __m256i lane_offsets_epi32() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// span_value for pixels i .. i + 7: start + (i + lane) · step.
VB_AVX2 inline __m256 span_values(float start, float step, __m256 lanes_i) {
  return _mm256_add_ps(_mm256_set1_ps(start), _mm256_mul_ps(lanes_i, _mm256_set1_ps(step)));
}

// Texels at (column, row) & (size − 1) of a level of `Size` texels per side.
template <std::uint32_t Size>
VB_AVX2 inline __m256i gather_texels(const std::uint32_t* level, __m256i column, __m256i row) {
  static_assert(Size >= 2 && (Size & (Size - 1)) == 0);
  constexpr int kShift = __builtin_ctz(Size);
  const __m256i mask = _mm256_set1_epi32(static_cast<int>(Size - 1));
  const __m256i index = _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(row, mask), kShift),
                                         _mm256_and_si256(column, mask));
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(level), index, 4);
}

}  // namespace vb::raster_detail
