/*
 * Checks rules that every affine filler and every perspective fill must keep, running each test
 * over the combined member list from the fill fixtures. Each case draws into a fresh TestTarget
 * and judges the result only through the fixture: which pixels changed from the fill value, the
 * stored depths, and whether the canaries around the buffers are intact. The rules covered are
 * winding and empty-row rejection, depth testing and writing as each member's flags declare,
 * refusal to draw into buffers too small for their rows, containment of wild vertices, and
 * agreement of the AVX2 loops with the scalar loops.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "fill_members.h"
#include "raster_fixtures.h"

// What holds for every affine filler and every perspective fill alike.
namespace vb {
namespace {

using test::Member;
using test::screen_vertex;
using test::TestTarget;

// Affine members come first and the perspective members are moved in after them, so every test
// runs both kinds and failure messages name them in that order.
std::vector<Member> all_members() {
  std::vector<Member> members = test::affine_members();
  for (Member& member : test::perspective_members()) members.push_back(std::move(member));
  return members;
}

TEST(TriangleFill, OnlyClockwiseTrianglesWithHeightDraw) {
  for (const Member& member : all_members()) {
    TestTarget target(16, 16);
    const RasterVertex a = screen_vertex(1, 1), b = screen_vertex(14, 2), c = screen_vertex(3, 13);
    // Passing a, c, b reverses the winding of a, b, c, so this call must leave the target
    // unchanged.
    member.fill(target.target, a, c, b, best_simd_level());  // counter-clockwise
    // All three y values lie between 5.1 and 5.3, so the triangle is less than a row tall and
    // covers no pixel centre.
    member.fill(target.target, screen_vertex(1, 5.1f), screen_vertex(14, 5.2f),
                screen_vertex(3, 5.3f), best_simd_level());  // one row, no centre inside
    EXPECT_TRUE(target.changed().empty()) << member.name;
    // b, c, a is a cyclic rotation of a, b, c and keeps its winding, so only now may pixels
    // change.
    member.fill(target.target, b, c, a, best_simd_level());  // a rotation of a clockwise order
    EXPECT_FALSE(target.changed().empty()) << member.name;
  }
}

TEST(TriangleFill, EachMemberTestsAndWritesDepthAsItsTableSays) {
  for (const Member& member : all_members()) {
    // screen_vertex with z = 2 gives the triangle 1/z = 0.5, so the stored values 0.25 and 0.75
    // lie on either side of it.
    for (const float stored : {0.25f, 0.75f}) {  // behind and in front of the triangle (1/z = 0.5)
      TestTarget target(8, 8, 0x00404040u, stored);
      // The corners lie far outside the 8 × 8 target, so every pixel, (3, 3) included, is covered.
      member.fill(target.target, screen_vertex(-5, -5, 2), screen_vertex(20, -5, 2),
                  screen_vertex(-5, 20, 2), best_simd_level());
      // A depth-testing member draws only where the stored value is below the triangle's 0.5, so
      // it draws over 0.25 and not over 0.75; a member without the test draws over both.
      const bool drawn = !member.tests_depth || stored < 0.5f;
      EXPECT_EQ(target.pixel(3, 3) != 0x00404040u, drawn) << member.name << " over " << stored;
      const float depth = target.depth(3, 3);
      // Depth may change only when the pixel was drawn and the member writes depth; in every other
      // case the stored value must survive exactly.
      if (drawn && member.writes_depth) {
        EXPECT_NEAR(depth, 0.5f, 1e-6f) << member.name;
      } else {
        EXPECT_EQ(depth, stored) << member.name;
      }
    }
  }
}

// The vector span loops must give the same pixels and depths as the plain ones.
TEST(TriangleFill, AFragmentAtTheStoredDepthPassesAgain) {
  constexpr std::uint32_t kMarker = 0x01020304u;
  for (const Member& member : all_members()) {
    // Only members that both test and write depth can store a depth and then meet that same depth
    // on a second pass.
    if (!member.tests_depth || !member.writes_depth) continue;
    TestTarget target(16, 16);
    const RasterVertex a = screen_vertex(0, 0, 3), b = screen_vertex(16, 0, 7),
                       c = screen_vertex(0, 16, 11);
    member.fill(target.target, a, b, c, best_simd_level());
    const auto drawn = target.changed();
    ASSERT_FALSE(drawn.empty()) << member.name;
    // Overwriting each drawn pixel with a marker makes the second pass visible even where it would
    // write the same colour.
    for (const auto& [x, y] : drawn) target.pixel(x, y) = kMarker;
    // Redrawing with identical vertices meets exactly the depths just stored; every marker must be
    // replaced, so the comparison admits equal depths.
    member.fill(target.target, a, b, c, best_simd_level());  // the same depths again
    for (const auto& [x, y] : drawn) {
      EXPECT_NE(target.pixel(x, y), kMarker) << member.name << " at " << x << "," << y;
    }
  }
}

TEST(TriangleFill, NoMemberDrawsIntoATargetWhoseBuffersDoNotHoldItsRows) {
  struct Case {
    const char* name;
    void (*spoil)(RasterTarget&);
  };
  const Case cases[] = {
      {"colour buffer one pixel short", [](RasterTarget& t) { --t.colour_length; }},
      {"depth buffer one pixel short", [](RasterTarget& t) { --t.depth_length; }},
      {"pitch below the width", [](RasterTarget& t) { t.pitch = t.width - 1; }},
      {"no depth buffer", [](RasterTarget& t) { t.depth = nullptr; }},
      {"width 0", [](RasterTarget& t) { t.width = 0; }},
      {"height 0", [](RasterTarget& t) { t.height = 0; }},
  };
  for (const Member& member : all_members()) {
    for (const Case& c : cases) {
      // Each case spoils one field of an otherwise valid 16 × 12 target filled with 0x01010101;
      // any write then shows as a change, and a write past a buffer shows in the canaries.
      TestTarget target(16, 12, 0x01010101u);
      c.spoil(target.target);
      member.fill(target.target, screen_vertex(-5, -5, 2), screen_vertex(30, -5, 2),
                  screen_vertex(-5, 30, 2), best_simd_level());
      EXPECT_TRUE(target.changed(0x01010101u).empty()) << member.name << ": " << c.name;
      EXPECT_TRUE(target.canaries_intact()) << member.name << ": " << c.name;
    }
  }
}

// Vertices that are not numbers, infinite, at z = 0 or far beyond 32-bit subpixel positions have
// defined conversions: they draw within the target or not at all.
TEST(TriangleFill, WildVerticesDrawOnlyWithinTheTarget) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const RasterVertex wild[] = {
      RasterVertex{kNaN, 5, 1, 0, 0, 1, 1, 1, 0},   RasterVertex{5, kInf, 1, 0, 0, 1, 1, 1, 0},
      RasterVertex{5, 5, 0, 0, 0, 1, 1, 1, 0},      RasterVertex{1e12f, 5, 1, 0, 0, 1, 1, 1, 0},
      RasterVertex{-1e12f, -1e12f, 1, 0, 0, 1, 1, 1, 0}, RasterVertex{5, 5, 1, kNaN, 1e30f, 1, 1, 1, 0},
      RasterVertex{8, 2e6f, 1, 0, 0, 1, 1, 1, 0},
  };
  for (const Member& member : all_members()) {
    for (const RasterVertex& v : wild) {
      for (const SimdLevel simd : {SimdLevel::scalar, best_simd_level()}) {
        TestTarget target(16, 12);
        // Each wild vertex is tried as the last and then as the first corner beside ordinary ones,
        // at both SIMD levels; only the canaries are checked, since such a triangle may draw or
        // not.
        member.fill(target.target, screen_vertex(1, 1, 3), screen_vertex(14, 2, 4), v, simd);
        member.fill(target.target, v, screen_vertex(14, 2, 4), screen_vertex(1, 11, 3), simd);
        EXPECT_TRUE(target.canaries_intact()) << member.name;
      }
    }
  }
}

TEST(TriangleFillSimd, VectorLoopsMatchThePlainLoopsOnRandomTriangles) {
  VB_REQUIRE_AVX2();
  for (const Member& member : all_members()) {
    TestTarget plain(97, 61);
    TestTarget vector(97, 61);
    // Both targets start from the same seeded random contents and the same fog colour, so blending
    // and depth testing meet identical inputs.
    test::fill_random(plain, 9);
    test::fill_random(vector, 9);
    plain.target.fog_colour = vector.target.fog_colour = {30, 60, 90, 120};
    std::mt19937 random(3);
    // The same 150 seeded triangles go to both targets in order; overlaps make later triangles
    // depend on earlier results, so any divergence carries into the compared buffers.
    for (int i = 0; i < 150; ++i) {
      RasterVertex v[3];
      test::random_triangle(random, 97, 61, v);
      member.fill(plain.target, v[0], v[1], v[2], SimdLevel::scalar);
      member.fill(vector.target, v[0], v[1], v[2], SimdLevel::avx2);
    }
    EXPECT_EQ(plain.colour_buffer(), vector.colour_buffer()) << member.name;
    EXPECT_EQ(plain.depth_buffer(), vector.depth_buffer()) << member.name;
    EXPECT_TRUE(vector.canaries_intact()) << member.name;
  }
}

}  // namespace
}  // namespace vb
