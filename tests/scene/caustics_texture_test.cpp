/*
 * Tests the caustics generator: the wave set drawn from a fixed seed, and a texture laid out as 32
 * frames of 64 by 64 bytes. The texture is generated once per suite and read through a wrapping
 * lookup, so tests can step past the last column, row or frame back to the first.
 */
#include "scene/caustics_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace vb {
namespace {

// Pins the first three directions, so any change in the seeded draw shows here. A second call must
// return the same set.
TEST(CausticsWaves, DirectionsAmplitudesAndPhasesFromTheFixedSeed) {
  const auto waves = generate_caustics_waves();
  EXPECT_EQ(waves[0].kx, -7);
  EXPECT_EQ(waves[0].ky, -1);
  EXPECT_EQ(waves[1].kx, -7);
  EXPECT_EQ(waves[1].ky, 12);
  EXPECT_EQ(waves[2].kx, 1);
  EXPECT_EQ(waves[2].ky, 2);
  for (const CausticsWave& wave : waves) {
    EXPECT_TRUE(wave.kx != 0 || wave.ky != 0);
    EXPECT_LE(std::abs(wave.kx), 12);
    EXPECT_LE(std::abs(wave.ky), 12);
    EXPECT_GE(wave.amplitude, 0);
    EXPECT_LE(wave.amplitude, 32767);
    EXPECT_GE(wave.phase, 0);
    EXPECT_LT(wave.phase, 2 * std::numbers::pi_v<float>);
  }
  EXPECT_EQ(generate_caustics_waves(), waves);
}

class CausticsTexture : public testing::Test {
 protected:
  // Generated once for the whole suite, only read by its tests, and freed in TearDownTestSuite.
  static void SetUpTestSuite() {
    texture_ = new std::array<std::uint8_t, kCausticsTextureBytes>;
    generate_caustics_texture(*texture_);
  }
  static void TearDownTestSuite() {
    delete texture_;
    texture_ = nullptr;
  }
  static int at(std::size_t f, std::size_t y, std::size_t x) {
    // Frame f starts at f × 4096 and row y at y × 64. Each index wraps by its modulus, so frame 32
    // is frame 0 again.
    return (*texture_)[(f % 32) * 4096 + (y % 64) * 64 + (x % 64)];
  }

  static std::array<std::uint8_t, kCausticsTextureBytes>* texture_;
};
std::array<std::uint8_t, kCausticsTextureBytes>* CausticsTexture::texture_ = nullptr;

TEST_F(CausticsTexture, SpansTheWholeByteRangeAndIsTheSameEachTime) {
  EXPECT_EQ(*std::min_element(texture_->begin(), texture_->end()), 0);
  // The highest value lands at 255 less a rounding of the scale: truncated, 254 or 255.
  EXPECT_GE(*std::max_element(texture_->begin(), texture_->end()), 254);
  auto again = std::make_unique<std::array<std::uint8_t, kCausticsTextureBytes>>();
  // Prefilled with 99, so an equal result shows the generator sets the bytes itself rather than
  // keeping earlier contents.
  again->fill(99);
  generate_caustics_texture(*again);
  EXPECT_EQ(*again, *texture_);
}

// Stepping over the last column, row or frame back to the first changes the levels no more
// than stepping anywhere else: the pattern has no seam.
TEST_F(CausticsTexture, TilesAndLoopsWithoutSeams) {
  struct Step {
    const char* what;
    std::size_t df, dy, dx;
    bool (*at_seam)(std::size_t f, std::size_t y, std::size_t x);
  };
  const Step steps[] = {
      {"columns", 0, 0, 1, [](std::size_t, std::size_t, std::size_t x) { return x == 63; }},
      {"rows", 0, 1, 0, [](std::size_t, std::size_t y, std::size_t) { return y == 63; }},
      {"frames", 1, 0, 0, [](std::size_t f, std::size_t, std::size_t) { return f == 31; }},
  };
  for (const Step& step : steps) {
    double seam_sum = 0, inner_sum = 0;
    int seam_max = 0, inner_max = 0;
    std::size_t seam_count = 0, inner_count = 0;
    for (std::size_t f = 0; f < 32; ++f) {
      for (std::size_t y = 0; y < 64; ++y) {
        for (std::size_t x = 0; x < 64; ++x) {
          // Indices past an edge wrap through at(), so the seam steps compare the last column, row
          // or frame with the first.
          const int change = std::abs(at(f + step.df, y + step.dy, x + step.dx) - at(f, y, x));
          if (step.at_seam(f, y, x)) {
            seam_sum += change;
            seam_max = std::max(seam_max, change);
            ++seam_count;
          } else {
            inner_sum += change;
            inner_max = std::max(inner_max, change);
            ++inner_count;
          }
        }
      }
    }
    // A seam step may be no larger than the largest inner step, and on average under 1.25 times
    // the inner mean.
    EXPECT_LE(seam_max, inner_max) << step.what;
    EXPECT_LT(seam_sum / seam_count, 1.25 * inner_sum / inner_count) << step.what;
    // An inner mean above 1 shows that neighbouring levels do differ, so the seam checks cannot
    // pass on a flat texture.
    EXPECT_GT(inner_sum / inner_count, 1) << step.what;  // the pattern does move
  }
}

}  // namespace
}  // namespace vb
