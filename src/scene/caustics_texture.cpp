/*
 * Builds the looping caustics texture as a sum of 128 fixed plane waves. generate_caustics_waves
 * draws each wave's whole-number direction, amplitude and phase from lcg31_draw with seed 473.
 * generate_caustics_texture adds every wave's weighted sine, frame by frame, into one float field.
 * It then stretches the field's overall minimum and maximum onto 0..255.
 */
#include "scene/caustics_texture.h"

#include <algorithm>
#include <vector>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "common/lcg31.h"

namespace vb {
namespace {

constexpr float kColumnStep = 0.09817477f;  // 2π / 64
constexpr float kFrameStep = 0.19634955f;   // 2π / 32
// The highest column or row index, 63.
constexpr std::int32_t kLast = static_cast<std::int32_t>(kCausticsSize) - 1;

}  // namespace

std::array<CausticsWave, kCausticsWaveCount> generate_caustics_waves() {
  std::array<CausticsWave, kCausticsWaveCount> waves{};
  // Each wave uses its draws in the order kx, ky, amplitude, phase. Changing that order changes
  // this wave and every wave after it.
  std::uint32_t state = 473;
  for (CausticsWave& wave : waves) {
    do {
      // % 25 − 12 gives −12..12. The pair (0, 0) is drawn again because it would make k zero in
      // generate_caustics_texture.
      wave.kx = static_cast<std::int32_t>(lcg31_draw(state) % 25) - 12;
      wave.ky = static_cast<std::int32_t>(lcg31_draw(state) % 25) - 12;
    } while (wave.kx == 0 && wave.ky == 0);
    wave.amplitude = static_cast<float>(lcg31_draw(state));
    // The factor is 2π / 32768; it spreads draws across 0 to just under 2π.
    wave.phase = static_cast<float>(lcg31_draw(state)) * 0.0001917476f;
  }
  return waves;
}

void generate_caustics_texture(std::span<std::uint8_t, kCausticsTextureBytes> out) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  // All 32 frames (131,072 values) are summed in floats before any quantisation, so the scaling
  // below sees the range over the whole animation.
  std::vector<float> field(kCausticsTextureBytes, 0.0f);
  std::vector<float> sines;
  // A wave's sine depends on the texel only through kx·x + ky·y: each distinct value is
  // evaluated once per frame, with the same argument as texel by texel.
  for (const CausticsWave& wave : generate_caustics_waves()) {
    // The wave's spatial frequency: (3, 4) gives 5.
    const float k = f32_sqrt(static_cast<float>(wave.kx * wave.kx + wave.ky * wave.ky));
    // omega is a whole number, so after 32 frames the time has advanced by omega·2π and the loop
    // closes. For example, k = 5 gives √5 ≈ 2.24, which rounds to 2.
    const float omega = f32_round(f32_sqrt(k));
    // Dividing by k damps the shorter waves; (3, 4) keeps a fifth of its amplitude.
    const float weight = wave.amplitude / k;
    // low and high bound kx·x + ky·y for x and y in 0..63. For kx = −3 and ky = 4 they are −189
    // and 252, which makes 442 sines per frame.
    const std::int32_t low = std::min(0, wave.kx * kLast) + std::min(0, wave.ky * kLast);
    const std::int32_t high = std::max(0, wave.kx * kLast) + std::max(0, wave.ky * kLast);
    sines.resize(static_cast<std::size_t>(high - low + 1));
    for (std::size_t f = 0; f < kCausticsFrames; ++f) {
      const float time = omega * static_cast<float>(f) * kFrameStep;
      for (std::int32_t s = low; s <= high; ++s) {
        // s·2π/64 equals (kx·x + ky·y)·2π/64, so each whole cycle spans 64 texels and the tile
        // repeats.
        sines[static_cast<std::size_t>(s - low)] = f32_sin(static_cast<float>(s) * kColumnStep + time + wave.phase);
      }
      float* frame = field.data() + f * kCausticsSize * kCausticsSize;
      for (std::int32_t y = 0; y <= kLast; ++y) {
        for (std::int32_t x = 0; x <= kLast; ++x) {
          // Index s − low picks the precomputed sine for this texel's kx·x + ky·y.
          frame[y * kCausticsSize + x] += weight * sines[static_cast<std::size_t>(wave.kx * x + wave.ky * y - low)];
        }
      }
    }
  }
  const auto [lowest, highest] = std::minmax_element(field.begin(), field.end());
  const float lo = *lowest;
  const float scale = 255.0f / (*highest - lo);
  for (std::size_t i = 0; i < kCausticsTextureBytes; ++i) {
    // The clamp catches rounding that would push the highest value just past 255.
    const float level = std::clamp((field[i] - lo) * scale, 0.0f, 255.0f);
    out[i] = static_cast<std::uint8_t>(saturating_f32_to_i32(level));
  }
}

}  // namespace vb
