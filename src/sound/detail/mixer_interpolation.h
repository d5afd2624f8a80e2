#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/f32_convert.h"

// The inner loops of the mixer: sample interpolation into the output buffer. The four-frame
// SSE2 path performs, lane by lane, the same f32 operations in the same order as the scalar
// loop, so both give the same bits.
namespace vb::detail {

// Every source position the mixer computes is a finite value of at least 0.
inline std::uint64_t position_index(float x) { return saturating_cast<std::uint64_t>(x); }

// Between samples i and j at fraction f; 8-bit samples are centred after the interpolation.
template <class Sample, bool kUnsigned>
float interpolate(const Sample* data, std::uint64_t i, std::uint64_t j, float f) {
  const float s = (1.0f - f) * static_cast<float>(data[i]) + f * static_cast<float>(data[j]);
  return kUnsigned ? s - 128.0f : s;
}

// A pair of volumes moving by a fixed amount per output frame.
struct VolumeRamp {
  float left;
  float right;
  float dl;
  float dr;

  void add(float* out, std::uint32_t k, float s) {
    out[2 * k] += s * left;
    out[2 * k + 1] += s * right;
    left += dl;
    right += dr;
  }
};

// Beyond this a source position lies past the end of any sound.
inline constexpr float kFarPosition = 4.0e18f;
// Below this every position and index fits the 32-bit lanes.
inline constexpr float kLanePosition = 2147483520.0f;

#if defined(__SSE2__)
// Frames k.. in blocks of four while the whole block lies before the sound's end; returns the
// first frame left to the scalar loop. Positions and indices must fit 31 bits.
template <class Sample, bool kUnsigned>
std::uint32_t mix_blocks(const Sample* data, std::int64_t end, float step, std::uint32_t p, float* out,
                         std::uint32_t n, VolumeRamp& volume) {
  const __m128 step4 = _mm_set1_ps(step);
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
  std::uint32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m128i p4 = _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(p + k)), lanes);
    const __m128 x = _mm_mul_ps(step4, _mm_cvtepi32_ps(p4));
    const __m128i i4 = _mm_cvttps_epi32(x);
    alignas(16) std::int32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), i4);
    if (std::int64_t{i[3]} + 1 >= end) break;  // the positions only grow: the last lane is the largest
    const __m128 f = _mm_sub_ps(x, _mm_cvtepi32_ps(i4));
    const __m128 a = _mm_cvtepi32_ps(_mm_setr_epi32(data[i[0]], data[i[1]], data[i[2]], data[i[3]]));
    const __m128 b = _mm_cvtepi32_ps(_mm_setr_epi32(data[i[0] + 1], data[i[1] + 1], data[i[2] + 1], data[i[3] + 1]));
    __m128 s = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, f), a), _mm_mul_ps(f, b));
    if constexpr (kUnsigned) s = _mm_sub_ps(s, _mm_set1_ps(128.0f));
    // The volumes step frame by frame, exactly as the scalar loop adds them.
    const float l1 = volume.left + volume.dl;
    const float l2 = l1 + volume.dl;
    const float l3 = l2 + volume.dl;
    const float r1 = volume.right + volume.dr;
    const float r2 = r1 + volume.dr;
    const float r3 = r2 + volume.dr;
    const __m128 left = _mm_mul_ps(s, _mm_setr_ps(volume.left, l1, l2, l3));
    const __m128 right = _mm_mul_ps(s, _mm_setr_ps(volume.right, r1, r2, r3));
    volume.left = l3 + volume.dl;
    volume.right = r3 + volume.dr;
    float* o = out + 2 * k;
    _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_unpacklo_ps(left, right)));
    _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_unpackhi_ps(left, right)));
  }
  return k;
}
#endif

// Linear interpolation between neighbouring samples at step × position (f32), one output
// frame after the other. Returns true when the source ran out (position then stays at the
// first frame past the end).
template <class Sample, bool kUnsigned>
bool mix_interpolated(const Sample* data, std::uint64_t count, float step, std::uint32_t& position, float* out,
                      std::uint32_t n, VolumeRamp volume) {
  if (n == 0) return false;
  // The positions grow through the buffer; when the last one is near, every one converts
  // exactly to a 64-bit integer, and the test for the end is all that is left per frame.
  const float last = step * static_cast<float>(std::uint64_t{position} + n - 1);
  const auto end = static_cast<std::int64_t>(std::min<std::uint64_t>(count, std::uint64_t{1} << 62));
  std::uint32_t k = 0;
#if defined(__SSE2__)
  if (std::uint64_t{position} + n <= 0x7fffffffu && last < kLanePosition) {
    k = mix_blocks<Sample, kUnsigned>(data, end, step, position, out, n, volume);
  }
#endif
  std::uint32_t p = position + k;
  for (; k < n; ++k, ++p) {
    const float x = step * static_cast<float>(p);
    if (!(last < kFarPosition) && !(x < kFarPosition)) {
      position = p;
      return true;
    }
    const auto i = static_cast<std::int64_t>(x);
    if (i + 1 >= end) {
      position = p;
      return true;
    }
    volume.add(out, k, interpolate<Sample, kUnsigned>(data, i, i + 1, x - static_cast<float>(i)));
  }
  position = p;
  return false;
}

// 16.16 stepping through a sound that repeats: the last sample leads into the first. The
// sample index (p / 65536 as u32) mod count follows the position without a division per
// frame, and is worked out afresh where the u32 wraps.
template <class Sample, bool kUnsigned>
void mix_looping(const Sample* data, std::uint32_t count, std::uint32_t step16, std::uint32_t& position, float* out,
                 std::uint32_t n, VolumeRamp volume) {
  std::uint32_t q = static_cast<std::uint32_t>((std::uint64_t{position} * step16) >> 16);
  std::uint32_t i = q % count;
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint64_t p = std::uint64_t{position} * step16;
    const auto next_q = static_cast<std::uint32_t>(p >> 16);
    if (next_q < q) {
      i = next_q % count;
    } else {
      std::uint64_t moved = std::uint64_t{i} + (next_q - q);
      if (moved >= count) moved %= count;
      i = static_cast<std::uint32_t>(moved);
    }
    q = next_q;
    const std::uint32_t j = q == 0xffffffffu ? 0 : (i + 1 == count ? 0 : i + 1);
    volume.add(out, k, interpolate<Sample, kUnsigned>(data, i, j, static_cast<float>(p & 0xffffu) / 65536.0f));
    ++position;
  }
}

}  // namespace vb::detail
