#include "raster/sky_fill.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster_fixtures.h"

namespace vb {
namespace {

using test::TestTarget;

std::unique_ptr<MipTexture128> flat_layer(std::uint32_t texel) {
  auto layer = std::make_unique<MipTexture128>();
  layer->texels.fill(texel);
  return layer;
}

// A view whose ray direction is (0, 0, 1) everywhere: t = 0.5 and the sky-plane coordinates are
// the time fraction alone.
SkyDirectionBasis straight_up() {
  SkyDirectionBasis basis;
  basis.origin = {0, 0, 1};
  return basis;
}

const SkyColours kWhite{{1, 1, 1}, {1, 1, 1}};

TEST(SkyFill, ColumnCellsEndAtTheScaledSixteenths) {
  // Width 100: cells of 6, 6, 6, 7, 6, 6, 6, 7, … pixels.
  const std::uint32_t ends[16] = {6, 12, 18, 25, 31, 37, 43, 50, 56, 62, 68, 75, 81, 87, 93, 100};
  const auto layer = flat_layer(0x00FFFFFFu);
  for (int j = 0; j < 16; ++j) {
    TestTarget target(100, 32);
    SkyCellMask mask = make_sky_cell_mask(target.target);
    mask.masks[5] = static_cast<std::uint16_t>(1u << j);
    draw_sky_one_layer(mask, *layer, kWhite, straight_up(), 0);
    const std::uint32_t begin = j == 0 ? 0 : ends[j - 1];
    const auto painted = target.changed();
    ASSERT_EQ(painted.size(), ends[j] - begin) << "cell " << j;
    EXPECT_EQ(painted.front(), std::make_pair(begin, 5u));
    EXPECT_EQ(painted.back(), std::make_pair(ends[j] - 1, 5u));
  }
}

TEST(SkyFill, MarkingIsConservativeAndOnlyForClockwiseTriangles) {
  struct Case {
    const char* name;
    SkyScreenPoint p0, p1, p2;
    std::vector<std::pair<int, std::uint16_t>> masks;  // band, mask
  };
  // A 160 × 320 target: cells are 10 pixels wide and 10 rows high.
  const Case cases[] = {
      {"counter-clockwise", {10, 10}, {10, 100}, {100, 10}, {}},
      // A sliver in the corner of cell (3, 2): the whole cell is marked.
      {"corner of a cell", {38, 28}, {39.5f, 28}, {39.5f, 29.5f}, {{2, 1u << 3}}},
      // Beyond the right edge and above the top: cells 14 and 15 from band 0.
      {"beyond the right edge",
       {145, -50},
       {400, -50},
       {145, 15},
       {{0, 0xC000u}, {1, 0xC000u}}},
  };
  for (const Case& c : cases) {
    TestTarget target(160, 320);
    SkyCellMask mask = make_sky_cell_mask(target.target);
    mark_sky_cells(mask, c.p0, c.p1, c.p2);
    std::array<std::uint16_t, 32> expected{};
    for (const auto& [band, bits] : c.masks) expected[band] = bits;
    EXPECT_EQ(mask.masks, expected) << c.name;
  }
}

TEST(SkyFill, MarkedCellsArePaintedWholeAndOtherRowsUntouched) {
  TestTarget target(160, 320, 0x11111111u);
  SkyCellMask mask = make_sky_cell_mask(target.target);
  mark_sky_cells(mask, {38, 28}, {39.5f, 28}, {39.5f, 29.5f});
  const auto layer = flat_layer(0x00808080u);
  draw_sky_one_layer(mask, *layer, kWhite, straight_up(), 0);
  const auto painted = target.changed(0x11111111u);
  ASSERT_EQ(painted.size(), 100u);
  EXPECT_EQ(painted.front(), std::make_pair(30u, 20u));
  EXPECT_EQ(painted.back(), std::make_pair(39u, 29u));
  EXPECT_EQ(target.pixel(30, 20), 0x00808080u);  // gradient 1 times the texel, fourth byte 0
  EXPECT_TRUE(target.canaries_intact());
}

TEST(SkyFill, ChannelsAreTheGradientTimesTheTexelSumClampedTo255) {
  struct Case {
    float colour;
    std::uint32_t first, second;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {1.0f, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu},  // 510 · 1.0 → 255
      {4.0f, 0x00010203u, 0x00000000u, 0x0004080Cu},  // a gradient above 1 scales up
      {4.0f, 0x00FF0000u, 0x00FF0000u, 0x00FF0000u},  // and still stops at 255
      {0.5f, 0x00204060u, 0x00020406u, 0x00112233u},  // (0x20 + 0x02) / 2, …
  };
  for (const Case& c : cases) {
    for (const SimdLevel simd : {SimdLevel::scalar, best_simd_level()}) {
      TestTarget target(32, 32);
      SkyCellMask mask = make_sky_cell_mask(target.target);
      mask.masks.fill(0xFFFF);
      const auto first = flat_layer(c.first);
      const auto second = flat_layer(c.second);
      const SkyColours colours{{c.colour, c.colour, c.colour}, {c.colour, c.colour, c.colour}};
      draw_sky_two_layers(mask, *first, *second, colours, straight_up(), 0, simd);
      EXPECT_EQ(target.pixel(17, 9), c.expected) << std::hex << c.first << " " << c.colour;
    }
  }
}

TEST(SkyFill, LayersScrollWithTheFractionOfTheTime) {
  // Layer texels name their own column and row.
  auto layer = std::make_unique<MipTexture128>();
  for (std::uint32_t i = 0; i < 128 * 128; ++i) layer->texels[i] = (i % 128) | (i / 128) << 8;
  auto second = std::make_unique<MipTexture128>();
  // At t = 0.5 the gradient halves the sum of the two texels: first colour 1, second 0.
  const SkyColours colours{{1, 1, 1}, {0, 0, 0}};
  std::uint32_t pixels[2];
  for (int k = 0; k < 2; ++k) {
    const float time = k == 0 ? 0.5f : 7.5f;  // only the fraction counts
    TestTarget target(16, 16);
    SkyCellMask mask = make_sky_cell_mask(target.target);
    mask.masks.fill(0xFFFF);
    draw_sky_two_layers(mask, *layer, *layer, colours, straight_up(), time);
    pixels[k] = target.pixel(3, 3);
  }
  // The first layer is read at (64, 64) (half a repeat), the second at (0, 0) (a whole one).
  EXPECT_EQ(pixels[0], 0x00002020u);
  EXPECT_EQ(pixels[1], pixels[0]);
  (void)second;
}

TEST(SkyFill, RowsOutsideTheColourBufferAreNotPainted) {
  const auto layer = flat_layer(0x00404040u);
  TestTarget target(20, 10);
  SkyCellMask mask = make_sky_cell_mask(target.target);
  mask.masks.fill(0xFFFF);
  mask.colour_length = 2 * mask.pitch + 20;  // rows 0 to 2 only
  draw_sky_one_layer(mask, *layer, kWhite, straight_up(), 0);
  EXPECT_EQ(target.changed().size(), 60u);
  EXPECT_TRUE(target.canaries_intact());
  SkyCellMask narrow = make_sky_cell_mask(target.target);
  narrow.masks.fill(0xFFFF);
  narrow.pitch = 19;  // below the width
  TestTarget untouched(20, 10);
  narrow.colour = untouched.target.colour;
  draw_sky_one_layer(narrow, *layer, kWhite, straight_up(), 0);
  EXPECT_TRUE(untouched.changed().empty());
}

TEST(SkyFill, VectorRunsMatchThePlainRuns) {
  VB_REQUIRE_AVX2();
  const auto first = test::noise_texture<MipTexture128>(1);
  const auto second = test::noise_texture<MipTexture128>(2);
  std::mt19937 random(8);
  std::uniform_real_distribution<float> value(-2.0f, 2.0f);
  for (int round = 0; round < 30; ++round) {
    // Cells of 7 or 8 pixels, of 20 (a group of 8 and a short one) and of 10 or 11.
    const std::uint32_t width = round % 3 == 0 ? 123 : round % 3 == 1 ? 320 : 173;
    TestTarget plain(width, 77);
    TestTarget vector(width, 77);
    SkyCellMask masks[2] = {make_sky_cell_mask(plain.target), make_sky_cell_mask(vector.target)};
    for (int band = 0; band < 32; ++band) {
      masks[0].masks[band] = masks[1].masks[band] = static_cast<std::uint16_t>(random());
    }
    SkyDirectionBasis basis;
    for (float& f : basis.origin) f = value(random);
    for (float& f : basis.column_step) f = value(random) * 0.01f;
    for (float& f : basis.row_step) f = value(random) * 0.01f;
    const SkyColours colours{{value(random), 1, 0.5f}, {0.2f, value(random), 1.5f}};
    const float time = value(random) * 100;
    draw_sky_two_layers(masks[0], *first, *second, colours, basis, time, SimdLevel::scalar);
    draw_sky_two_layers(masks[1], *first, *second, colours, basis, time, SimdLevel::avx2);
    ASSERT_EQ(plain.colour_buffer(), vector.colour_buffer()) << "round " << round;
    draw_sky_one_layer(masks[0], *second, colours, basis, time, SimdLevel::scalar);
    draw_sky_one_layer(masks[1], *second, colours, basis, time, SimdLevel::avx2);
    ASSERT_EQ(plain.colour_buffer(), vector.colour_buffer()) << "round " << round;
  }
}

}  // namespace
}  // namespace vb
