#include "raster/polygon_clip.h"

#include <gtest/gtest.h>

#include <vector>

namespace vb {
namespace {

RasterVertex vertex(float x, float y, float z, float attribute = 0) {
  return RasterVertex{x, y, z, attribute, 2 * attribute, attribute, attribute, attribute, attribute};
}

const ClipPlanes kPlanes = view_clip_planes(100, 80);

std::uint64_t clip(ClipScratch& scratch, const RasterVertex& a, const RasterVertex& b,
                   const RasterVertex& c) {
  scratch.first[0] = a;
  scratch.first[1] = b;
  scratch.first[2] = c;
  return clip_polygon_5_planes(kPlanes, scratch);
}

void expect_same(const RasterVertex& a, const RasterVertex& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.u, b.u);
  EXPECT_EQ(a.w, b.w);
}

TEST(PolygonClip, TriangleInsideEveryPlaneComesBackUnchanged) {
  ClipScratch scratch;
  const RasterVertex a = vertex(100, 100, 10, 1), b = vertex(500, 100, 10, 2),
                     c = vertex(100, 500, 10, 3);
  ASSERT_EQ(clip(scratch, a, b, c), 3u);
  expect_same(scratch.second[0], a);
  expect_same(scratch.second[1], b);
  expect_same(scratch.second[2], c);
}

TEST(PolygonClip, NothingIsLeftOfATriangleOutsideOnePlane) {
  ClipScratch scratch;
  // Behind the near plane (z <= 4.5 everywhere, one vertex below).
  EXPECT_LT(clip(scratch, vertex(1, 1, 4.5f), vertex(5, 1, 4.5f), vertex(1, 5, 2)), 3u);
  // Wholly right of the target.
  EXPECT_EQ(clip(scratch, vertex(2000, 10, 10), vertex(3000, 10, 10), vertex(2000, 300, 10)), 0u);
}

TEST(PolygonClip, CrossingTheNearPlaneGivesAQuadWithInterpolatedValues) {
  ClipScratch scratch;
  // c is behind the near plane; both new vertices lie at z = 4.5, halfway along in view space.
  const RasterVertex a = vertex(40, 40, 10, 1), b = vertex(80, 40, 10, 1),
                     c = vertex(40, 60, -1, 12);
  ASSERT_EQ(clip(scratch, a, b, c), 4u);
  // The pass starts from the last vertex, so the cut of edge c→a comes first.
  const auto& out = scratch.second;
  expect_same(out[1], a);
  expect_same(out[2], b);
  EXPECT_FLOAT_EQ(out[0].z, 4.5f);
  EXPECT_FLOAT_EQ(out[3].z, 4.5f);
  EXPECT_FLOAT_EQ(out[0].x, 40.0f);
  EXPECT_FLOAT_EQ(out[0].y, 50.0f);
  EXPECT_FLOAT_EQ(out[3].x, 60.0f);
  EXPECT_FLOAT_EQ(out[3].u, 6.5f);  // from b (u 1) to c (u 12), halfway
  EXPECT_FLOAT_EQ(out[3].v, 13.0f);
  EXPECT_FLOAT_EQ(out[3].c1, 6.5f);
  EXPECT_FLOAT_EQ(out[3].w, 6.5f);
}

TEST(PolygonClip, AVertexOnThePlaneIsKeptWithoutExtraIntersections) {
  ClipScratch scratch;
  // a lies exactly on the near plane.
  ASSERT_EQ(clip(scratch, vertex(45, 45, 4.5f), vertex(100, 45, 10), vertex(45, 100, 10)), 3u);
  EXPECT_EQ(scratch.second[0].z, 4.5f);
  // A triangle lying wholly in the near plane comes back whole.
  ASSERT_EQ(clip(scratch, vertex(45, 45, 4.5f), vertex(90, 45, 4.5f), vertex(45, 90, 4.5f)), 3u);
}

TEST(PolygonClip, OnePassStopsAtSixteenEntries) {
  std::vector<RasterVertex> polygon;
  for (int i = 0; i < 20; ++i) polygon.push_back(vertex(static_cast<float>(i), 0, 10));
  std::array<RasterVertex, kClipCapacity> output;
  EXPECT_EQ(clip_polygon_against_plane(ClipPlane{0, 0, 1, 0}, polygon, output), 16u);
  EXPECT_EQ(output[15].x, 15.0f);
  EXPECT_EQ(clip_polygon_against_plane(ClipPlane{0, 0, 1, 0}, {}, output), 0u);
}

TEST(PolygonClip, EachPlaneAddsAtMostOneVertexToAConvexPolygon) {
  ClipScratch scratch;
  // A large triangle around the target, crossing all four side planes and the near plane.
  const std::uint64_t count =
      clip(scratch, vertex(-3000, -800, 2), vertex(9000, -500, 40), vertex(-200, 7000, 30));
  EXPECT_GE(count, 3u);
  EXPECT_LE(count, 8u);
  for (std::uint64_t i = 0; i < count; ++i) {
    const RasterVertex& v = scratch.second[i];
    for (const ClipPlane& plane : kPlanes) EXPECT_GE(clip_distance(plane, v.x, v.y, v.z), -1e-3f);
  }
}

TEST(PolygonClip, PointPolygonsClipTheSameWay) {
  PointClipScratch scratch;
  scratch.first = {};
  scratch.first[0] = ViewPoint{40, 40, 10};
  scratch.first[1] = ViewPoint{80, 40, 10};
  scratch.first[2] = ViewPoint{80, 60, -1};
  scratch.first[3] = ViewPoint{40, 60, -1};
  ASSERT_EQ(clip_point_polygon_5_planes(kPlanes, scratch), 4u);
  EXPECT_FLOAT_EQ(scratch.second[0].z, 4.5f);
  EXPECT_EQ(scratch.second[1].x, 40.0f);
  EXPECT_EQ(scratch.second[2].x, 80.0f);
  EXPECT_FLOAT_EQ(scratch.second[3].z, 4.5f);
  EXPECT_FLOAT_EQ(scratch.second[3].y, 50.0f);
  scratch.first[0] = ViewPoint{1, 1, 1};
  scratch.first[1] = ViewPoint{2, 1, 1};
  scratch.first[2] = ViewPoint{2, 2, 1};
  scratch.first[3] = ViewPoint{1, 2, 1};
  EXPECT_LT(clip_point_polygon_5_planes(kPlanes, scratch), 3u);
}

}  // namespace
}  // namespace vb
