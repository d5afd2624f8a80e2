#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "software/mip_textures.h"

namespace vb {
namespace {

TEST(MipTextures, LevelOffsetsFollowTheLayoutTable) {
  struct Case {
    std::uint32_t size;
    std::uint32_t level;
    std::uint32_t offset;
  };
  // Offsets in texels of the 64 x 64, 16 x 16 and 1 x 1 levels of each size class.
  const Case cases[] = {{64, 0, 0},      {64, 2, 5120},     {64, 6, 5460},      {128, 0, 0},     {128, 1, 16384},
                        {128, 3, 21504}, {128, 7, 21844},   {256, 1, 65536},    {256, 2, 81920}, {256, 8, 87380}};
  for (const Case& c : cases) {
    const std::uint32_t offset = c.size == 64    ? MipLayout<64>::level_offset(c.level)
                                 : c.size == 128 ? MipLayout<128>::level_offset(c.level)
                                                 : MipLayout<256>::level_offset(c.level);
    EXPECT_EQ(offset, c.offset) << c.size << " level " << c.level;
  }
  EXPECT_EQ(MipLayout<64>::texel_count, 5461u);
  EXPECT_EQ(MipLayout<128>::texel_count, 21845u);
  EXPECT_EQ(MipLayout<256>::texel_count, 87381u);
}

TEST(MipTextures, ReductionFloorsEveryChannelAlphaIncluded) {
  struct Case {
    std::array<std::uint32_t, 4> block;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {{0x0A0A0A0A, 0x0A0A0A0A, 0x0A0A0A0A, 0x0B0B0B0B}, 0x0A0A0A0A},  // 10, 10, 10, 11 -> 10
      {{0, 0, 0, 0x03030303}, 0},                                      // no rounding bias
      {{0xFF000000, 0xFF000000, 0x00000000, 0x00000000}, 0x7F000000},  // alpha like the colours
      {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0xFFFFFFFF},  // no carry between channels
      {{0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 0x3F3F3F3F},
  };
  for (const Case& c : cases) {
    const std::uint32_t level[4] = {c.block[0], c.block[1], c.block[2], c.block[3]};
    std::uint32_t next = 0x12345678;
    reduce_mip_level(level, 2, &next);
    EXPECT_EQ(next, c.expected) << std::hex << c.block[3];
  }
}

TEST(MipTextures, UniformBaseGivesTheSameTexelOnEveryLevel) {
  auto texture = std::make_unique<MipTexture128>();
  std::fill_n(texture->texels.begin(), 128 * 128, 0x80C04020u);
  rebuild_texture_mips(*texture);
  for (const std::uint32_t texel : texture->texels) ASSERT_EQ(texel, 0x80C04020u);
}

TEST(MipTextures, EachLevelComesFromTheOneAboveNotFromTheBase) {
  // Base values whose quarter sums truncate differently level by level: the last level is the
  // reduction of the 2 x 2 level, not the mean of the whole base.
  auto texture = std::make_unique<MipTexture64>();
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) texture->texels[y * 64 + x] = (x % 2 == 1 && y % 2 == 1) ? 3 : 0;
  }
  rebuild_mip_levels(*texture);
  // Level 1: every 2 x 2 block (0, 0, 0, 3) gives 0; so every further level is 0, although the
  // base's mean is 0.75.
  for (std::uint32_t i = MipLayout<64>::level_offset(1); i < MipLayout<64>::texel_count; ++i) {
    ASSERT_EQ(texture->texels[i], 0u) << i;
  }
  EXPECT_EQ(texture->texels[MipLayout<64>::level_offset(6)], 0u);
}

std::array<std::uint32_t, 16384> uniform_layer(std::uint32_t texel) {
  std::array<std::uint32_t, 16384> layer;
  layer.fill(texel);
  return layer;
}

TEST(MipTextures, ComposeBlendsTheLayerByItsAlpha) {
  struct Case {
    std::uint32_t base;
    std::uint32_t layer;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0xFF102030, 0x00FFFFFF, 0xFF102030},  // alpha 0 keeps the base, alpha included
      {0xFF102030, 0xFF405060, 0xFF405060},  // alpha 255 replaces it
      // alpha 128 over alpha 255: floor((128 x 128 + 255 x 127) / 255) = 191; blue
      // floor((200 x 128 + 100 x 127) / 255) = 150.
      {0xFF000064, 0x800000C8, 0xBF000096},
  };
  for (const Case& c : cases) {
    SizedMipTexture source = make_sized_mip_texture(MipTextureSize::Size128);
    std::fill_n(source.texels().begin(), 128 * 128, c.base);
    rebuild_sized_mip_levels(source);
    const auto layer = uniform_layer(c.layer);
    const SizedMipTexture composed = compose_mip_texture(source, layer);
    EXPECT_EQ(composed.size(), MipTextureSize::Size128);
    EXPECT_EQ(composed.texels()[0], c.expected) << std::hex << c.layer;
    EXPECT_EQ(composed.texels()[MipLayout<128>::level_offset(7)], c.expected);
    EXPECT_EQ(source.texels()[0], c.base);  // the source is not changed
  }
}

TEST(MipTextures, ComposeSamplesTheLayerBySizeClass) {
  // Layer texel (x, y) opaque with blue = x and green = y, so that the composed base shows which
  // layer texels it took.
  std::array<std::uint32_t, 16384> layer{};
  for (std::uint32_t y = 0; y < 128; ++y) {
    for (std::uint32_t x = 0; x < 128; ++x) layer[y * 128 + x] = 0xFF000000u | y << 8 | x;
  }
  const auto at = [&](std::uint32_t x, std::uint32_t y) { return layer[(y % 128) * 128 + x % 128]; };
  const auto avg = [](std::uint32_t p, std::uint32_t q) { return (p & q) + (((p ^ q) >> 1) & 0x7F7F7F7Fu); };

  const SizedMipTexture small = compose_mip_texture(make_sized_mip_texture(MipTextureSize::Size64), layer);
  EXPECT_EQ(small.texels()[0 * 64 + 5], at(10, 0));  // even layer texels only
  EXPECT_EQ(small.texels()[3 * 64 + 7], at(14, 6));

  const SizedMipTexture large = compose_mip_texture(make_sized_mip_texture(MipTextureSize::Size256), layer);
  const auto base = [&](std::uint32_t x, std::uint32_t y) { return large.texels()[y * 256 + x]; };
  EXPECT_EQ(base(254, 0), at(127, 0));
  EXPECT_EQ(base(255, 0), avg(at(127, 0), at(0, 0)));  // wraps at the right edge
  EXPECT_EQ(base(255, 255), avg(avg(at(127, 127), at(0, 127)), avg(at(127, 0), at(0, 0))));
  EXPECT_EQ(base(10, 21), avg(at(5, 10), at(5, 11)));
}

TEST(MipTextures, ComposeIgnoresOddLayerTexelsForTheSmallClassAndRepeatsExactly) {
  std::array<std::uint32_t, 16384> layer = uniform_layer(0xFF336699u);
  SizedMipTexture source = make_sized_mip_texture(MipTextureSize::Size64);
  const SizedMipTexture first = compose_mip_texture(source, layer);
  layer[1] = 0xFF000000u;          // x odd
  layer[128 * 3 + 2] = 0xFF0000FFu;  // y odd
  const SizedMipTexture second = compose_mip_texture(source, layer);
  EXPECT_TRUE(std::equal(first.texels().begin(), first.texels().end(), second.texels().begin()));
}

}  // namespace
}  // namespace vb
