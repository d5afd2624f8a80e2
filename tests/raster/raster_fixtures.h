#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "raster/mip_texture.h"
#include "raster/raster_target.h"
#include "raster/simd_level.h"
#include "scene/scene_vertex.h"

// Small targets, vertices and textures for the rasterizer's tests.
namespace vb::test {

inline constexpr std::uint32_t kCanaryColour = 0xC0FFEE11u;
inline constexpr float kCanaryDepth = -123.25f;

// A target inside larger buffers: `margin` pixels of canary on every side (the pitch exceeds the
// width), and the buffer lengths exactly what the target's rows need, so that any write outside
// the target shows and any read beyond its last pixel trips the address sanitizer.
class TestTarget {
 public:
  TestTarget(std::uint32_t width, std::uint32_t height, std::uint32_t clear_colour = 0,
             float clear_depth = 0, std::uint32_t margin = 3)
      : width_(width), height_(height), margin_(margin), pitch_(width + 2 * margin),
        colour_((height + 2 * margin) * pitch_, kCanaryColour),
        depth_((height + 2 * margin) * pitch_, kCanaryDepth) {
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        colour_[index(x, y)] = clear_colour;
        depth_[index(x, y)] = clear_depth;
      }
    }
    target.width = width;
    target.height = height;
    target.pitch = pitch_;
    target.colour = colour_.data() + index(0, 0);
    target.depth = depth_.data() + index(0, 0);
    const std::uint64_t rows = height == 0 ? 0 : std::uint64_t{height - 1} * pitch_ + width;
    target.colour_length = rows;
    target.depth_length = rows;
  }

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::uint32_t& pixel(std::uint32_t x, std::uint32_t y) { return colour_[index(x, y)]; }
  std::uint32_t pixel(std::uint32_t x, std::uint32_t y) const { return colour_[index(x, y)]; }
  float& depth(std::uint32_t x, std::uint32_t y) { return depth_[index(x, y)]; }
  float depth(std::uint32_t x, std::uint32_t y) const { return depth_[index(x, y)]; }

  // True when nothing outside the target changed.
  bool canaries_intact() const {
    for (std::size_t i = 0; i < colour_.size(); ++i) {
      const std::size_t row = i / pitch_;
      const std::size_t column = i % pitch_;
      const bool inside = row >= margin_ && row < margin_ + height_ && column >= margin_ &&
                          column < margin_ + width_;
      if (!inside && (colour_[i] != kCanaryColour || depth_[i] != kCanaryDepth)) return false;
    }
    return true;
  }

  // The pixels (x, y) whose colour differs from `clear`, row by row.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> changed(std::uint32_t clear = 0) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
    for (std::uint32_t y = 0; y < height_; ++y) {
      for (std::uint32_t x = 0; x < width_; ++x) {
        if (pixel(x, y) != clear) result.emplace_back(x, y);
      }
    }
    return result;
  }

  const std::vector<std::uint32_t>& colour_buffer() const { return colour_; }
  const std::vector<float>& depth_buffer() const { return depth_; }

  RasterTarget target;

 private:
  std::size_t index(std::uint32_t x, std::uint32_t y) const {
    return (std::size_t{y} + margin_) * pitch_ + x + margin_;
  }

  std::uint32_t width_;
  std::uint32_t height_;
  std::uint32_t margin_;
  std::uint32_t pitch_;
  std::vector<std::uint32_t> colour_;
  std::vector<float> depth_;
};

// A vertex at pixel position (x, y) and distance z, with colour factors 1 and no fog.
inline RasterVertex screen_vertex(float x, float y, float z = 1, float u = 0, float v = 0) {
  return RasterVertex{x * z, y * z, z, u, v, 1, 1, 1, 0};
}

// The same with colour factors just above 1: interpolating a constant factor of 1 can give
// 0.99999994, which would truncate a texel byte to one less; this keeps every byte as it is.
inline RasterVertex texel_vertex(float x, float y, float z = 1, float u = 0, float v = 0) {
  return RasterVertex{x * z, y * z, z, u, v, 1.001f, 1.001f, 1.001f, 0};
}

// A scene vertex with light bytes in pixel channel order (channel 0 first).
inline SceneVertex light_vertex(float x, float y, float z, std::uint8_t c0, std::uint8_t c1,
                                std::uint8_t c2, float u = 0, float v = 0, float layer = 0) {
  SceneVertex vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.z = z;
  vertex.light_red = c0;
  vertex.light_green = c1;
  vertex.light_blue = c2;
  vertex.u = u;
  vertex.v = v;
  vertex.layer = layer;
  return vertex;
}

// A texture whose texel at (column, row) of level L is pattern(L, column, row).
template <class Texture>
std::unique_ptr<Texture> make_texture(
    const std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint32_t)>& pattern) {
  using Layout = typename Texture::Layout;
  auto texture = std::make_unique<Texture>();
  for (std::uint32_t level = 0; level < Layout::level_count; ++level) {
    const std::uint32_t size = Layout::level_size(level);
    for (std::uint32_t row = 0; row < size; ++row) {
      for (std::uint32_t column = 0; column < size; ++column) {
        texture->texels[Layout::level_offset(level) + row * size + column] =
            pattern(level, column, row);
      }
    }
  }
  return texture;
}

// The flat colour of level L in level_colour_texture: a distinct opaque grey-ish colour per level.
inline std::uint32_t level_colour(std::uint32_t level) {
  return 0xFF000000u | (level + 1) * 0x00101010u;
}

template <class Texture>
std::unique_ptr<Texture> level_colour_texture() {
  return make_texture<Texture>([](std::uint32_t level, std::uint32_t, std::uint32_t) {
    return level_colour(level);
  });
}

// Random texels of every byte value, alpha included.
template <class Texture>
std::unique_ptr<Texture> noise_texture(std::uint32_t seed) {
  std::mt19937 random(seed);
  auto texture = std::make_unique<Texture>();
  for (std::uint32_t& texel : texture->texels) texel = random();
  return texture;
}

// Skips the calling test where the processor has no AVX2.
#define VB_REQUIRE_AVX2()                                          \
  do {                                                             \
    if (::vb::best_simd_level() != ::vb::SimdLevel::avx2) {        \
      GTEST_SKIP() << "the processor has no AVX2";                 \
    }                                                              \
  } while (0)

}  // namespace vb::test

namespace vb::test {

// A random triangle around a width × height target (partly off it at times), at depths 5 to 300,
// with colour factors 0 to 2, fog weights 0 to 1 and texture coordinates of any size.
inline void random_triangle(std::mt19937& random, std::uint32_t width, std::uint32_t height,
                            RasterVertex out[3]) {
  std::uniform_real_distribution<float> sx(-0.4f * width, 1.4f * width);
  std::uniform_real_distribution<float> sy(-0.4f * height, 1.4f * height);
  std::uniform_real_distribution<float> depth(5.0f, 300.0f);
  std::uniform_real_distribution<float> factor(0.0f, 2.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_real_distribution<float> texel(-3000.0f, 3000.0f);
  const float centre_x = sx(random);
  const float centre_y = sy(random);
  const float spread = unit(random) < 0.5f ? 8.0f : 0.8f * width;
  std::uniform_real_distribution<float> offset(-spread, spread);
  const float tex_scale = unit(random) * 16.0f;
  for (int i = 0; i < 3; ++i) {
    const float z = depth(random);
    const float x = centre_x + offset(random);
    const float y = centre_y + offset(random);
    out[i] = RasterVertex{x * z, y * z, z, texel(random) * 0.01f + x * tex_scale,
                          texel(random) * 0.01f + y * tex_scale, factor(random), factor(random),
                          factor(random), unit(random)};
  }
  // Now and then a colour factor or fog weight far out of range, or not a number.
  if (unit(random) < 0.15f) {
    const float extremes[] = {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, -3.0f, 3e9f};
    float* fields[] = {&out[0].c0, &out[1].c1, &out[2].c2, &out[1].w};
    *fields[random() % 4] = extremes[random() % 5];
  }
}

// A target's buffers filled with random colours and depths.
inline void fill_random(TestTarget& target, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> depth(0.0f, 0.1f);
  for (std::uint32_t y = 0; y < target.height(); ++y) {
    for (std::uint32_t x = 0; x < target.width(); ++x) {
      target.pixel(x, y) = random();
      target.depth(x, y) = depth(random);
    }
  }
}

// A mesh of triangles sharing edges, each adding 1 to every pixel it covers: no pixel may be
// left out between two triangles or be drawn by both.
inline void expect_mesh_covers_each_pixel_once(
    const std::function<void(const RasterTarget&, const RasterVertex&, const RasterVertex&,
                             const RasterVertex&)>& draw,
    bool vary_depth) {
  constexpr int kCells = 6;
  constexpr float kCell = 9.37f;
  TestTarget target(64, 64);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
  std::uniform_real_distribution<float> depth(5.0f, 60.0f);
  RasterVertex grid[kCells + 1][kCells + 1];
  for (int j = 0; j <= kCells; ++j) {
    for (int i = 0; i <= kCells; ++i) {
      const bool border = i == 0 || j == 0 || i == kCells || j == kCells;
      const float x = 2.3f + i * kCell + (border ? 0 : jitter(random));
      const float y = 1.7f + j * kCell + (border ? 0 : jitter(random));
      // Colour 1.5/255 adds 1 per cover (two covers would give 2).
      RasterVertex v = screen_vertex(x, y, vary_depth ? depth(random) : 1.0f);
      v.c0 = v.c1 = v.c2 = 1.5f / 255.0f;
      grid[j][i] = v;
    }
  }
  for (int j = 0; j < kCells; ++j) {
    for (int i = 0; i < kCells; ++i) {
      const RasterVertex& p00 = grid[j][i];
      const RasterVertex& p10 = grid[j][i + 1];
      const RasterVertex& p01 = grid[j + 1][i];
      const RasterVertex& p11 = grid[j + 1][i + 1];
      if ((i + j) % 2 == 0) {
        draw(target.target, p00, p10, p11);
        draw(target.target, p00, p11, p01);
      } else {
        draw(target.target, p00, p10, p01);
        draw(target.target, p10, p11, p01);
      }
    }
  }
  int covered = 0;
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      const std::uint32_t pixel = target.pixel(x, y) & 0xFFFFFFu;
      const bool inside = x + 0.5f > 2.3f && x + 0.5f <= 2.3f + kCells * kCell &&
                          y + 0.5f > 1.7f && y + 0.5f <= 1.7f + kCells * kCell;
      EXPECT_EQ(pixel, inside ? 0x010101u : 0u) << "pixel " << x << ", " << y;
      covered += inside ? 1 : 0;
    }
  }
  EXPECT_GT(covered, 3000);
}

}  // namespace vb::test
