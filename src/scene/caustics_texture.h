#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vb {

inline constexpr std::size_t kCausticsSize = 64;  // columns and rows of a frame
inline constexpr std::size_t kCausticsFrames = 32;
inline constexpr std::size_t kCausticsTextureBytes = kCausticsFrames * kCausticsSize * kCausticsSize;
inline constexpr std::size_t kCausticsWaveCount = 128;

// One travelling sine wave of the pattern: (kx, ky) whole cycles across the tile (never both
// 0), so the pattern tiles, and a whole number of cycles per loop of 32 frames.
struct CausticsWave {
  std::int32_t kx = 0;
  std::int32_t ky = 0;
  float amplitude = 0;  // 0..32767
  float phase = 0;      // 0 to just under 2π

  friend bool operator==(const CausticsWave&, const CausticsWave&) = default;
};

// The waves from the fixed seed 473: the pattern is the same in every run.
std::array<CausticsWave, kCausticsWaveCount> generate_caustics_waves();

// The light pattern over water: 32 frames of 64 × 64 grey levels (frame f, row y, column x at
// f·4096 + y·64 + x) that tile in both directions and loop in time, from the lowest field
// value (0) to the highest (255). Made once per renderer.
void generate_caustics_texture(std::span<std::uint8_t, kCausticsTextureBytes> out);

}  // namespace vb
