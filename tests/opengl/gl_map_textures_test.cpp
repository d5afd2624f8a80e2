/*
 * Checks how stored map texture pages become GL texture layers and how the sky dome mesh is built.
 * numbered_page writes each pixel's column into red and its stored row into green, so a test can
 * read a layer texel with layer_texel and tell which page pixel landed there. Layers are square,
 * kGlLayerSide texels a side with four bytes each, and the converters receive them as fixed-size
 * spans of kGlLayerBytes.
 */
#include "opengl/gl_map_textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vb {
namespace {

// A 256 x 256 page stored bottom row first; pixel (column x, stored row r) = (x, r, x ^ r, 200).
BmpImage numbered_page() {
  BmpImage page;
  page.width = 256;
  page.height = 256;
  page.pixels.resize(256 * 256 * 4);
  for (std::uint32_t r = 0; r < 256; ++r) {
    for (std::uint32_t x = 0; x < 256; ++x) {
      // Rows are 256 pixels of four bytes each, so r = 1, x = 2 starts at byte (256 + 2) × 4 =
      // 1032.
      std::uint8_t* p = page.pixels.data() + (std::size_t{r} * 256 + x) * 4;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(r);
      p[2] = static_cast<std::uint8_t>(x ^ r);
      p[3] = 200;
    }
  }
  return page;
}

std::array<std::uint8_t, 4> layer_texel(const std::vector<std::uint8_t>& layer, std::uint32_t x, std::uint32_t y) {
  // Reads row-major like the page and does no bounds check, so x and y must stay below
  // kGlLayerSide.
  const std::uint8_t* p = layer.data() + (std::size_t{y} * kGlLayerSide + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Quarters 0 and 2 take columns 0 to 127 and quarters 1 and 3 take columns 128 to 255. Layer row y
// holds stored row top_row − y, so row 0 is the highest row of its half. For quarter 3, texel (64,
// 33) comes from column 192, stored row 94.
TEST(GlTextureArray, QuartersStartFromTheHighestImageRowOfTheirHalf) {
  const BmpImage page = numbered_page();
  struct Case {
    std::uint32_t quarter;
    std::uint32_t first_column;
    std::uint32_t top_row;
  };
  for (const Case c : {Case{0, 0, 255}, Case{1, 128, 255}, Case{2, 0, 127}, Case{3, 128, 127}}) {
    std::vector<std::uint8_t> layer(kGlLayerBytes);
    gl_page_quarter(page, c.quarter, std::span<std::uint8_t, kGlLayerBytes>(layer.data(), kGlLayerBytes));
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{127u, 0u}, std::pair{5u, 127u}, std::pair{64u, 33u}}) {
      const auto t = layer_texel(layer, x, y);
      EXPECT_EQ(t[0], static_cast<std::uint8_t>(c.first_column + x)) << c.quarter;
      EXPECT_EQ(t[1], static_cast<std::uint8_t>(c.top_row - y)) << c.quarter;
      // The page's alpha of 200 passes through unchanged.
      EXPECT_EQ(t[3], 200) << c.quarter;
    }
  }
}

// On a two-pixel page, the mask copy keeps each colour and replaces alpha with 0 or 255. The alpha
// copy clears the colour and puts one value in alpha, and the page's alpha of 77 reaches neither
// copy.
TEST(GlTextureArray, GlowCopiesOfPage31) {
  BmpImage page;
  page.width = 2;
  page.height = 1;
  page.pixels = {2, 2, 2, 77, 0, 3, 1, 77};
  const BmpImage mask = gl_glow_mask_page(page);
  EXPECT_EQ(mask.pixels, (Bytes{2, 2, 2, 0, 0, 3, 1, 255}));
  const BmpImage alpha = gl_glow_alpha_page(page);
  EXPECT_EQ(alpha.pixels, (Bytes{0, 0, 0, 2, 0, 0, 0, 3}));
}

// Each sky layer takes one 64 × 64 block and repeats it 2 × 2 over the layer. Layer k reads
// columns from 64 × (k mod 4), using the 64 rows below stored row 255 for k < 4 and below row 63
// otherwise. For layer 5, texel (70, 3) maps to column 70, row 60; their sum is even, so it is a
// darkened pixel and comes out (8, 8, 8, 0).
TEST(GlTextureArray, SkyLayersTileTheirBlockAndTheLowerOnesKeyOnBrightness) {
  BmpImage page = numbered_page();
  // Dark pixels in the lower part's block 1, to show the brightness key.
  for (std::uint32_t r = 0; r < 64; ++r) {
    for (std::uint32_t x = 64; x < 128; ++x) {
      std::uint8_t* p = page.pixels.data() + (std::size_t{r} * 256 + x) * 4;
      // Only every other pixel is darkened, so the same layer shows both keyed and kept texels.
      if ((x + r) % 2 == 0) p[0] = p[1] = p[2] = 8;
    }
  }
  std::vector<std::uint8_t> layer(kGlLayerBytes);
  const std::span<std::uint8_t, kGlLayerBytes> out(layer.data(), kGlLayerBytes);
  for (std::uint32_t k = 0; k < 8; ++k) {
    gl_sky_layer(page, k, out);
    const std::uint32_t top = k < 4 ? 255 : 63;
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{70u, 3u}, std::pair{1u, 66u}, std::pair{127u, 127u}}) {
      const auto t = layer_texel(layer, x, y);
      const std::uint8_t column = static_cast<std::uint8_t>(64 * (k % 4) + x % 64);
      const std::uint8_t row = static_cast<std::uint8_t>(top - y % 64);
      // Only layer 5 reads the darkened block, which is columns 64 to 127 of stored rows 0 to 63.
      if (k == 5 && (column + row) % 2 == 0) {
        EXPECT_EQ(t, (std::array<std::uint8_t, 4>{8, 8, 8, 0})) << k;
        continue;
      }
      EXPECT_EQ(t[0], column) << k;
      EXPECT_EQ(t[1], row) << k;
      // Layer 4 keeps the page's alpha; 5..7 are opaque where bright.
      EXPECT_EQ(t[3], k >= 5 ? 255 : 200) << k;
    }
  }
}

// The counts fit 19 rings of 24 vertices (vertex 432 = 18 × 24 starts the last ring) plus two
// poles. They also fit 912 triangles: 18 × 24 × 2 between the rings plus 24 around each pole.
// Blends are truncated, so the first ring's green is (100 + 950) / 20 = 52 and the last ring's
// blue is (190 + 250) / 20 = 22.
TEST(GlSkyDome, CountsColoursAndTurn) {
  const GlSkyDomeGeometry dome = build_sky_dome_geometry({10, 100, 200}, {250, 50, 0});
  ASSERT_EQ(dome.vertices.size(), 458u);
  ASSERT_EQ(dome.indices.size(), 2736u);
  // Every index must name one of the 458 vertices.
  for (const std::uint16_t i : dome.indices) ASSERT_LT(i, 458u);
  // First ring: 1/20 of colour 1 and 19/20 of colour 2, rounded down; red from the third byte.
  const GlSkyDomeVertex& first = dome.vertices[0];
  EXPECT_EQ(first.red, (1 * 200 + 19 * 0) / 20);
  EXPECT_EQ(first.green, (1 * 100 + 19 * 50) / 20);
  EXPECT_EQ(first.blue, (1 * 10 + 19 * 250) / 20);
  const GlSkyDomeVertex& last = dome.vertices[18 * 24];
  EXPECT_EQ(last.red, (19 * 200) / 20);
  EXPECT_EQ(last.blue, (19 * 10 + 250) / 20);
  // Poles: 456 colour 2, 457 colour 1, turned onto the horizontal axis.
  EXPECT_EQ(dome.vertices[456].blue, 250);
  EXPECT_EQ(dome.vertices[457].red, 200);
  EXPECT_NEAR(dome.vertices[457].x, -0.70710677f, 1e-6f);
  EXPECT_NEAR(dome.vertices[457].y, -0.70710677f, 1e-6f);
  EXPECT_NEAR(dome.vertices[457].z, 0.0f, 1e-6f);
  // Every vertex lies on the unit sphere, and every triangle is distinct.
  for (const GlSkyDomeVertex& v : dome.vertices) ASSERT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5f);
  // Sorting each triangle's corners makes the set treat rotations and windings of one triangle as
  // equal, so 912 entries means no triangle repeats.
  std::set<std::array<std::uint16_t, 3>> triangles;
  for (std::size_t i = 0; i < dome.indices.size(); i += 3) {
    std::array<std::uint16_t, 3> t{dome.indices[i], dome.indices[i + 1], dome.indices[i + 2]};
    ASSERT_TRUE(t[0] != t[1] && t[1] != t[2] && t[0] != t[2]);
    std::sort(t.begin(), t.end());
    triangles.insert(t);
  }
  EXPECT_EQ(triangles.size(), 912u);
}

}  // namespace
}  // namespace vb
