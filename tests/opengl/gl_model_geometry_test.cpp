/*
 * Checks gl_model_geometry, which turns a model file into 16-bit indices, vertices and a bounding
 * box per frame, and gl_model_skin_rgba, which expands a palette skin into RGBA bytes.
 * square_model stores each triangle corner as twice its vertex number, and the conversion halves
 * it. Each rejection case changes one field of that model so that reading its arrays would
 * overrun.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "opengl/gl_model.h"

namespace vb {
namespace {

// Two frames of a two-triangle square; frame 1 is frame 0 moved by (10, 0, 0).
ModelFile square_model() {
  ModelFile file;
  file.corner_count = 4;
  file.frame_count = 2;
  file.triangle_count = 2;
  file.triangles = {ModelTriangle{{0, 2, 4}}, ModelTriangle{{0, 4, 6}}};
  file.tex_coords.resize(4);
  const std::array<std::array<float, 3>, 4> corners{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
  for (std::uint32_t f = 0; f < 2; ++f) {
    // Frames lie back to back, with frame f starting at f × corner_count, so frame 1's box is
    // frame 0's moved by 10 along x.
    for (const auto& c : corners) file.frame_vertices.push_back(ModelVertex{{c[0] + 10.0f * f, c[1], c[2]}, 0});
  }
  return file;
}

TEST(GlModelGeometry, HalvesTheStoredIndicesAndBoundsEachFrame) {
  const IoResult<GlModelGeometry> g = gl_model_geometry(square_model());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
  ASSERT_EQ(g->vertices.size(), 8u);
  ASSERT_EQ(g->frame_bounds.size(), 2u);
  EXPECT_EQ(g->frame_bounds[1].min, (std::array<float, 3>{10, 0, 0}));
  EXPECT_EQ(g->frame_bounds[1].max, (std::array<float, 3>{11, 1, 0}));
}

// With no vertices, min stays at +infinity and max at −infinity instead of becoming a zero-size
// box.
TEST(GlModelGeometry, AFrameWithoutVerticesKeepsAnInvertedBox) {
  ModelFile file;
  file.frame_count = 1;
  const IoResult<GlModelGeometry> g = gl_model_geometry(file);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->frame_bounds.size(), 1u);
  EXPECT_TRUE(std::isinf(g->frame_bounds[0].min[0]) && g->frame_bounds[0].min[0] > 0);
  EXPECT_TRUE(std::isinf(g->frame_bounds[0].max[0]) && g->frame_bounds[0].max[0] < 0);
}

TEST(GlModelGeometry, RejectsModelsThatWouldReadOutsideTheirArrays) {
  struct Case {
    const char* what;
    void (*change)(ModelFile&);
  };
  // Stored corner 8 halves to vertex 4, one past the square's four. frame_count 3 asks for 12
  // vertices when there are 8. 0x40000001 × 4 wraps to 4 in 32 bits and must still be rejected.
  // 65537 vertices go past index 65535.
  const Case cases[] = {
      {"index past the vertices of a frame", [](ModelFile& f) { f.triangles[1].corners[2] = 2 * 4; }},
      {"frames x vertices past the vertex list", [](ModelFile& f) { f.frame_count = 3; }},
      {"frames x vertices wrapping 32 bits", [](ModelFile& f) { f.frame_count = 0x40000001u; }},
      {"more vertices than 16-bit indices reach",
       [](ModelFile& f) {
         f.corner_count = 65537;
         f.frame_count = 1;
         f.frame_vertices.resize(65537);
         f.tex_coords.resize(65537);
       }},
      {"triangle count past the triangle list", [](ModelFile& f) { f.triangle_count = 3; }},
      {"texture coordinates missing", [](ModelFile& f) { f.tex_coords.resize(3); }},
  };
  for (const Case& c : cases) {
    ModelFile file = square_model();
    c.change(file);
    // IoResult converts to false when the conversion fails.
    EXPECT_FALSE(gl_model_geometry(file)) << c.what;
  }
}

// Each palette entry is three bytes, so entry n starts at byte 3n. The output reorders the bytes
// to red, green, blue and adds alpha 255, and pixel 0 maps to entry 0, which is left zero here.
TEST(GlModelSkin, PaletteEntriesAreReadBlueGreenRed) {
  ModelTextureLevel skin;
  skin.width = 2;
  skin.height = 1;
  skin.pixels = {1, 0};
  skin.palette[3] = 10;  // entry 1: blue 10, green 20, red 30
  skin.palette[4] = 20;
  skin.palette[5] = 30;
  EXPECT_EQ(gl_model_skin_rgba(skin), (std::vector<std::uint8_t>{30, 20, 10, 255, 0, 0, 0, 255}));
  // Fewer pixels than the size: the rest stays zero rather than being read.
  skin.pixels = {1};
  EXPECT_EQ(gl_model_skin_rgba(skin), (std::vector<std::uint8_t>{30, 20, 10, 255, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace vb
