/*
 * Tests compute_smooth_vertex_normals, which gives every frame vertex a normal scaled to 127.
 * Within each frame, the normals of all triangles touching a position are summed, shared by every
 * vertex at that position and then normalised. It returns nothing when the counts reach past the
 * vertex list. It gives zero normals, with positions copied, when there are no frames or no
 * triangles. PositionNormalMap, a table keyed by position, is tested for growth, NaN keys and
 * clear.
 */
#include "scene/smooth_vertex_normals.h"

#include <gtest/gtest.h>

#include <limits>

#include "scene/position_normal_map.h"

namespace vb {
namespace {

// Corner references keep the vertex number in bits 1..31; bit 0 is not part of it.
ModelTriangle triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { return {{a << 1, b << 1 | 1, c << 1}}; }

// frame_count is the number of whole frames the positions fill, and it is 0 when per_frame is 0,
// which avoids a division by zero.
ModelFile model(std::uint32_t per_frame, std::vector<std::array<float, 3>> positions,
                std::vector<ModelTriangle> triangles) {
  ModelFile m;
  m.corner_count = per_frame;
  m.frame_count = per_frame == 0 ? 0 : static_cast<std::uint32_t>(positions.size() / per_frame);
  m.triangle_count = static_cast<std::uint32_t>(triangles.size());
  m.triangles = std::move(triangles);
  for (const auto& p : positions) m.frame_vertices.push_back({p, 0xDEADBEEF});
  return m;
}

using Normal = std::array<int, 3>;
Normal normal_of(const ModelVertexNormal& v) { return {v.normal_x, v.normal_y, v.normal_z}; }

TEST(SmoothVertexNormals, SingleTriangleFacesAlongItsWinding) {
  const auto out = compute_smooth_vertex_normals(model(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {triangle(0, 1, 2)}));
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 3u);
  for (const ModelVertexNormal& v : *out) EXPECT_EQ(normal_of(v), (Normal{0, 0, 127}));
  // The output copies the position into the first three fields, then the normal, then a zero
  // field.
  EXPECT_EQ((*out)[2], (ModelVertexNormal{1, 1, 0, 0, 0, 127, 0}));

  // Reversing the winding flips the sign of the normal.
  const auto reversed = compute_smooth_vertex_normals(model(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {triangle(0, 2, 1)}));
  for (const ModelVertexNormal& v : *reversed) EXPECT_EQ(normal_of(v), (Normal{0, 0, -127}));
}

TEST(SmoothVertexNormals, VerticesAtOnePositionShareTheSumOfTheirTriangles) {
  // Two triangles folded along the edge (0,0,0)-(0,1,0), each with its own copy of the edge;
  // vertex 6 repeats vertex 0 with -0.0, vertex 7 is used by nothing.
  const float minus_zero = -0.0f;
  const auto out = compute_smooth_vertex_normals(model(
      8, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {minus_zero, 0, minus_zero}, {5, 5, 5}},
      {triangle(0, 2, 1), triangle(3, 5, 4)}));
  ASSERT_TRUE(out);
  // (0, 0, 1) from the first and (1, 0, 0) from the second, normalised: 127 × 0.7071 = 89.8.
  const Normal shared{89, 0, 89};
  EXPECT_EQ(normal_of((*out)[0]), shared);
  EXPECT_EQ(normal_of((*out)[3]), shared);
  // Vertex 6 shares the normal because -0.0 matches 0.0 as a position.
  EXPECT_EQ(normal_of((*out)[6]), shared);
  EXPECT_EQ(normal_of((*out)[1]), shared);
  // Vertex 2 is touched only by the first triangle and vertex 4 only by the second, so each keeps
  // a single face normal.
  EXPECT_EQ(normal_of((*out)[2]), (Normal{0, 0, 127}));
  EXPECT_EQ(normal_of((*out)[4]), (Normal{127, 0, 0}));
  // Vertex 7 is used by no triangle, so its normal stays zero.
  EXPECT_EQ(normal_of((*out)[7]), (Normal{0, 0, 0}));
  EXPECT_EQ((*out)[6].x, minus_zero);
}

TEST(SmoothVertexNormals, DegenerateTrianglesAddNothing) {
  // triangle(0, 0, 1) repeats a vertex and triangle(2, 2, 2) collapses to a point, so only
  // triangle(0, 1, 2) gives a normal.
  const auto out = compute_smooth_vertex_normals(
      model(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {triangle(0, 0, 1), triangle(0, 1, 2), triangle(2, 2, 2)}));
  for (const ModelVertexNormal& v : *out) EXPECT_EQ(normal_of(v), (Normal{0, 0, 127}));
}

TEST(SmoothVertexNormals, EachFrameIsWeldedOnItsOwn) {
  // Frame 1 swaps two corners: the same triangle faces the other way there.
  const auto out = compute_smooth_vertex_normals(
      model(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}}, {triangle(0, 1, 2)}));
  ASSERT_EQ(out->size(), 6u);
  EXPECT_EQ(normal_of((*out)[0]), (Normal{0, 0, 127}));
  EXPECT_EQ(normal_of((*out)[3]), (Normal{0, 0, -127}));
  // Vertex 4 is frame 1's second vertex and holds (1, 1, 0), taken from its own frame.
  EXPECT_EQ((*out)[4].x, 1);
}

TEST(SmoothVertexNormals, NoFramesOrNoTrianglesGiveZeroNormals) {
  ModelFile no_frames = model(3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {triangle(0, 1, 2)});
  no_frames.frame_count = 0;
  const auto empty = compute_smooth_vertex_normals(no_frames);
  ASSERT_TRUE(empty);
  // With frame_count at 0, the result is corner_count entries, all zero.
  EXPECT_EQ(*empty, std::vector<ModelVertexNormal>(3));

  ModelFile no_triangles = model(3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {triangle(0, 1, 2)});
  no_triangles.triangle_count = 0;
  const auto copied = compute_smooth_vertex_normals(no_triangles);
  // With no triangles, positions are still copied but every normal stays zero.
  EXPECT_EQ((*copied)[1], (ModelVertexNormal{4, 5, 6, 0, 0, 0, 0}));
}

TEST(SmoothVertexNormals, ModelsThatReachPastTheirVerticesAreRefused) {
  ModelFile too_many_frames = model(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {triangle(0, 1, 2)});
  // Two frames of 3 need 6 positions, but only 3 are given.
  too_many_frames.frame_count = 2;
  EXPECT_FALSE(compute_smooth_vertex_normals(too_many_frames));

  ModelFile huge = too_many_frames;
  huge.frame_count = 0x80000000u;  // × 3 wraps in 32 bits
  huge.corner_count = 0x80000000u;
  // The product of the two counts is 2^62, which would be 0 in 32 bits, yet the model is still
  // refused.
  EXPECT_FALSE(compute_smooth_vertex_normals(huge));

  // Vertex number 3 lies past the 3 vertices of the one frame.
  EXPECT_FALSE(compute_smooth_vertex_normals(model(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {triangle(0, 1, 3)})));
  // Triangles past the triangle count are not read, nor checked.
  ModelFile counted = model(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {triangle(0, 1, 2), triangle(0, 1, 9)});
  counted.triangle_count = 1;
  EXPECT_TRUE(compute_smooth_vertex_normals(counted));
}

TEST(PositionNormalMap, KeepsEveryPositionThroughGrowthAndNeverMatchesNaN) {
  PositionNormalMap map;
  // 1000 distinct keys force the table to grow, and each stored value must survive that growth.
  for (int i = 0; i < 1000; ++i) map.find_or_insert({float(i), float(-i), 0.5f})[0] = float(i);
  EXPECT_EQ(map.size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    const Vec3* value = map.find({float(i), float(-i), 0.5f});
    ASSERT_NE(value, nullptr);
    EXPECT_EQ((*value)[0], float(i));
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  map.find_or_insert({nan, 0, 0});
  map.find_or_insert({nan, 0, 0});
  // NaN never equals itself, so each insert adds a new entry and find never matches one.
  EXPECT_EQ(map.size(), 1002u);
  EXPECT_EQ(map.find({nan, 0, 0}), nullptr);
  map.clear();
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(map.find({1, -1, 0.5f}), nullptr);
}

}  // namespace
}  // namespace vb
