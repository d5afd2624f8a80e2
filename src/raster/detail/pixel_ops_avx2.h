#pragma once

#include <immintrin.h>

#include <cstdint>

#include "raster/detail/float_ops.h"
#include "raster/detail/pixel_ops.h"
#include "raster/simd_level.h"

// The pixel rules of pixel_ops.h for eight pixels at once, one channel per register, each
// operation the same as in the plain form.
namespace vb::raster_detail {

struct Channels8 {
  __m256 v[4];
};

// Byte `channel` of each word, as a float.
VB_AVX2 inline __m256 byte_lanes(__m256i words, int channel) {
  const char z = -1;  // a shuffle index that gives 0
  const char b = static_cast<char>(channel);
  const __m256i pick = _mm256_setr_epi8(b, z, z, z, b + 4, z, z, z, b + 8, z, z, z, b + 12, z, z, z,
                                        b, z, z, z, b + 4, z, z, z, b + 8, z, z, z, b + 12, z, z, z);
  return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(words, pick));
}

VB_AVX2 inline Channels8 unpack_bytes(__m256i words) {
  Channels8 out;
  out.v[0] = _mm256_cvtepi32_ps(_mm256_and_si256(words, _mm256_set1_epi32(0xFF)));
  out.v[1] = byte_lanes(words, 1);
  out.v[2] = byte_lanes(words, 2);
  out.v[3] = _mm256_cvtepi32_ps(_mm256_srli_epi32(words, 24));
  return out;
}

// The four channels limited to 0..255 and truncated, as pixels. Limiting only from above before
// the truncation and letting the saturating packs do the rest gives the plain form's bytes: NaN
// becomes 255 through the minimum, and every value below 0 (the truncation's INT_MIN included)
// packs to 0.
VB_AVX2 inline __m256i pack_channels(const __m256 out[4]) {
  const __m256 top = _mm256_set1_ps(255.0f);
  __m256i bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = _mm256_cvttps_epi32(_mm256_min_ps(out[i], top));
  const __m256i low = _mm256_packs_epi32(bytes[0], bytes[1]);
  const __m256i high = _mm256_packs_epi32(bytes[2], bytes[3]);
  // Per 128-bit lane: channel 0 of pixels 0..3, channel 1 of pixels 0..3, and so on.
  const __m256i planar = _mm256_packus_epi16(low, high);
  const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                              0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  return _mm256_shuffle_epi8(planar, interleave);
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

// The lanes of a chunk that lie inside the span: all eight, or the first `count` of the last,
// shorter chunk (whose other lanes are never loaded or stored).
struct ChunkLanes {
  bool full;
  __m256i active;  // lanes inside the span: all ones
};

VB_AVX2 inline ChunkLanes full_chunk() { return ChunkLanes{true, _mm256_set1_epi32(-1)}; }

VB_AVX2 inline ChunkLanes partial_chunk(std::uint32_t count) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return ChunkLanes{false, _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)), lanes)};
}

VB_AVX2 inline __m256 load_depth(const float* depth, const ChunkLanes& lanes) {
  return lanes.full ? _mm256_loadu_ps(depth) : _mm256_maskload_ps(depth, lanes.active);
}

// The depth stage of eight pixels: the mode's test (lanes of `pass` all ones where it passes) and
// its write of the passing values. Returns the passing lanes as bits.
template <DepthMode Depth>
VB_AVX2 inline int depth_stage(float* depth, __m256 value, const ChunkLanes& lanes, __m256& pass) {
  if constexpr (reads_depth(Depth)) {
    const __m256 stored = load_depth(depth, lanes);
    pass = _mm256_cmp_ps(value, stored, _CMP_GE_OQ);
    if (!lanes.full) pass = _mm256_and_ps(pass, _mm256_castsi256_ps(lanes.active));
    const int mask = _mm256_movemask_ps(pass);
    if constexpr (writes_depth(Depth)) {
      if (lanes.full && mask == 0xFF) {
        _mm256_storeu_ps(depth, value);
      } else if (mask != 0) {
        _mm256_maskstore_ps(depth, _mm256_castps_si256(pass), value);
      }
    }
    return mask;
  } else {
    if constexpr (writes_depth(Depth)) {
      if (lanes.full) {
        _mm256_storeu_ps(depth, value);
      } else {
        _mm256_maskstore_ps(depth, lanes.active, value);
      }
    }
    pass = _mm256_castsi256_ps(lanes.active);
    return _mm256_movemask_ps(pass);
  }
}

// The destination pixels that the rule reads.
template <PixelOp Op>
VB_AVX2 inline __m256i load_destination(const std::uint32_t* colour, const ChunkLanes& lanes) {
  if constexpr (reads_destination(Op)) {
    const auto* address = reinterpret_cast<const int*>(colour);
    return lanes.full ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colour))
                      : _mm256_maskload_epi32(address, lanes.active);
  } else {
    return _mm256_setzero_si256();
  }
}

// Stores the results of the passing lanes; the other pixels stay as they are.
VB_AVX2 inline void store_passing(std::uint32_t* colour, __m256i result, __m256 pass, int mask) {
  if (mask == 0xFF) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(colour), result);
  } else {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(colour), _mm256_castps_si256(pass), result);
  }
}

// Eight lanes 0..7 as floats and as integers.
VB_AVX2 inline __m256 lane_offsets_ps() { return _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7); }
VB_AVX2 inline __m256i lane_offsets_epi32() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

// A span quantity in registers: span_value for pixels i .. i + 7 is start + (i + lane) · step,
// given the lane positions i + lane as floats (exact below 2^24).
struct SpanLanes {
  __m256 start;
  __m256 step;
  SpanLanes() = default;
  VB_AVX2 SpanLanes(float first, float change)
      : start(_mm256_set1_ps(first)), step(_mm256_set1_ps(change)) {}
  VB_AVX2 __m256 at(__m256 positions) const {
    return _mm256_add_ps(start, _mm256_mul_ps(positions, step));
  }
};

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
