/*
 * Tests for build_sprite_list, which turns sprite instances and a billboard table into quads and
 * appends them to a shared vertex list and index list. The helpers below make a billboard
 * description, a sprite instance, and a call that uses open planes, huge bounds and a field of
 * view with a half-angle tangent of 1. Each test then changes only the input it checks. The cases
 * cover culling by bounds and planes, the quad axes for each sprite kind, texture layer and
 * coordinates per page, grey level from alpha, index numbering from the list's current size, and
 * the stop at the sixteen-bit vertex limit.
 */
#include "scene/sprite_list.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/vertex_budget.h"

namespace vb {
namespace {

using ::testing::ElementsAre;

// Planes that keep everything and bounds that hold everything.
constexpr std::array<SpriteViewPlane, 5> kOpenPlanes{{{0, 0, 0, -1}, {0, 0, 0, -1}, {0, 0, 0, -1}, {0, 0, 0, -1},
                                                      {0, 0, 0, -1}}};
// Plus and minus a billion on every axis, so no sprite in these tests reaches a face unless a test
// moves that face.
constexpr Box3 kEverywhere{-1e9f, -1e9f, -1e9f, 1e9f, 1e9f, 1e9f};
// Just above pi/2 in float. With it a fixed-size sprite at 512 units gets factor 1, which the
// radius cases and FixedSizeQuadGrowsWithDistance rely on.
constexpr float kRightAngle = 1.5707964f;  // tan(fov / 2) = 1

// Builds one description from width, height, the four rect values, a zero and the page. The
// defaults are page 817 and a 16 by 16 rect at the origin.
BillboardDescription billboard(std::uint32_t w, std::uint32_t h, std::uint32_t page = 817,
                               std::array<std::uint32_t, 4> rect = {0, 0, 16, 16}) {
  return BillboardDescription{{w, h, rect[0], rect[1], rect[2], rect[3], 0, page}};
}

// The billboard number goes into the sprite field. The axis keeps its default, so only the axial
// tests set it.
SpriteInstance sprite(SpriteKind kind, Vec3 position, float scale = 1, float alpha = 1, std::uint8_t number = 0) {
  SpriteInstance s;
  s.kind = kind;
  s.sprite = number;
  s.position = position;
  s.scale = scale;
  s.alpha = alpha;
  return s;
}

// Holds the returned quad count and the two lists the call appended to, which both start empty
// here.
struct Built {
  std::uint32_t quads = 0;
  SceneVertexList vertices;
  SceneIndexList indices;
};

// Camera at the origin, bounds that hold everything, five planes that keep everything, and the
// right-angle field of view, unless a test passes its own.
Built build(const std::vector<SpriteInstance>& sprites, const std::vector<BillboardDescription>& billboards,
            Vec3 camera = {0, 0, 0}, const Box3& bounds = kEverywhere,
            const std::array<SpriteViewPlane, 5>& planes = kOpenPlanes, float fov = kRightAngle) {
  Built built;
  built.quads = build_sprite_list(sprites, billboards, camera, planes, fov, bounds, built.vertices, built.indices);
  return built;
}

Vec3 position(const SceneVertex& v) { return Vec3{v.x, v.y, v.z}; }

void expect_near(const Vec3& actual, const Vec3& expected) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "axis " << i;
}

// The quad's right axis A and up axis B times the half sizes, from its first and fourth corners.
struct QuadSpan {
  Vec3 right;  // W A
  Vec3 up;     // H B
};
// Corner 1 lies 2W A from corner 0 and corner 2 lies 2H B from it, so halving those two edges
// gives W A and H B. Corner 3, the opposite corner, is not read.
QuadSpan quad_span(const SceneVertexList& v, std::size_t first = 0) {
  const Vec3 a = position(v[first]);
  const Vec3 b = position(v[first + 1]);
  const Vec3 c = position(v[first + 2]);
  return {vector_math::scale(vector_math::sub(b, a), 0.5f), vector_math::scale(vector_math::sub(c, a), 0.5f)};
}

// With no sprites the count is zero and neither list grows, even though a billboard is present.
TEST(SpriteList, EmptyListAppendsNothing) {
  Built built = build({}, {billboard(1, 1)});
  EXPECT_EQ(built.quads, 0u);
  EXPECT_TRUE(built.vertices.empty());
  EXPECT_TRUE(built.indices.empty());
}

// The first sprite names billboard 2, but the table holds only 0 and 1, so it adds nothing. The
// second sprite still adds one quad of four vertices, so the bad entry does not end the loop.
TEST(SpriteList, BillboardBeyondTheTableIsSkippedAndTheNextSpriteKept) {
  Built built = build({sprite(SpriteKind::Facing, {100, 0, 0}, 1, 1, 2), sprite(SpriteKind::Facing, {100, 0, 0}, 1, 1, 1)},
                      {billboard(1, 1), billboard(1, 1)});
  EXPECT_EQ(built.quads, 1u);
  EXPECT_EQ(built.vertices.size(), 4u);
}

// The radius shows where the visible bounds stop keeping a sprite: x + r <= minimum x drops it.
struct RadiusCase {
  const char* name;
  SpriteKind kind;
  // Read only for the axial kind. The axial case's axis (0, 0.3, 0.4) has length 0.5.
  Vec3 axis;
  // For the non-axial kinds, 10 is the corner distance sqrt(6 * 6 + 8 * 8) of the 6 by 8 half
  // sizes that scale 2 gives a 3 by 4 billboard.
  float radius;
};

class SpriteRadius : public ::testing::TestWithParam<RadiusCase> {};

// The sphere is centred at the origin. min_x = r puts the face exactly at x + r, and that only
// touches, so the sprite is dropped. The camera sits 512 back so that the fixed-size kind gets
// factor 1.
TEST_P(SpriteRadius, SphereThatOnlyTouchesTheBoundsIsDropped) {
  SpriteInstance s = sprite(GetParam().kind, {0, 0, 0}, 2);
  s.axis = GetParam().axis;
  const std::vector<BillboardDescription> billboards{billboard(3, 4)};
  const float r = GetParam().radius;
  Box3 touching = kEverywhere;
  touching.min_x = r;
  Box3 reaching = kEverywhere;
  // One float step below r, so the sphere reaches past the face by the smallest amount and is
  // kept.
  reaching.min_x = std::nextafter(r, 0.0f);
  EXPECT_EQ(build({s}, billboards, {-512, 0, 0}, touching).quads, 0u);
  EXPECT_EQ(build({s}, billboards, {-512, 0, 0}, reaching).quads, 1u);
  Box3 touching_max = kEverywhere;
  // The same rule holds on the maximum side: z - r equal to max_z drops the sprite.
  touching_max.max_z = -r;
  EXPECT_EQ(build({s}, billboards, {-512, 0, 0}, touching_max).quads, 0u);
}

// The name lambda gives each instance its case's readable name in the test output.
INSTANTIATE_TEST_SUITE_P(Kinds, SpriteRadius,
                         ::testing::Values(RadiusCase{"Upright", SpriteKind::Upright, {0, 0, 0}, 10},
                                           RadiusCase{"Facing", SpriteKind::Facing, {0, 0, 0}, 10},
                                           RadiusCase{"Axial", SpriteKind::Axial, {0, 0.3f, 0.4f}, 5},
                                           // 512 units away with tan(fov / 2) = 1: factor 1.
                                           RadiusCase{"FixedSize", SpriteKind::FacingFixedSize, {0, 0, 0}, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// On every axis the minimum is above the maximum, so no sphere can lie inside, wherever it is.
TEST(SpriteList, InvertedBoundsDropEverySprite) {
  const Box3 none{1000000, 1000000, 1000000, -1000000, -1000000, -1000000};
  EXPECT_EQ(build({sprite(SpriteKind::Facing, {0, 0, 0}), sprite(SpriteKind::Upright, {5, 5, 5})},
                  {billboard(8, 8)}, {-100, 0, 0}, none)
                .quads,
            0u);
}

TEST(SpriteList, PlaneDropsASphereWhollyOutsideIt) {
  // The plane 2x - 40 > 0 (x > 20) with a normal of length 2: a sphere of radius 5 is outside
  // from x > 25 on.
  std::array<SpriteViewPlane, 5> planes = kOpenPlanes;
  // Only plane 3 changes; the other four still keep everything.
  planes[3] = {2, 0, 0, -40};
  const std::vector<BillboardDescription> billboards{billboard(3, 4)};
  // At x 25 the plane value is 2 * 25 - 40 = 10. That equals radius 5 times the normal length 2,
  // so the sphere only touches and is kept. At 25.01 the value is 10.02, so it is dropped.
  EXPECT_EQ(build({sprite(SpriteKind::Facing, {25, 0, 0}, 1)}, billboards, {0, 0, 0}, kEverywhere, planes).quads, 1u);
  EXPECT_EQ(build({sprite(SpriteKind::Facing, {25.01f, 0, 0}, 1)}, billboards, {0, 0, 0}, kEverywhere, planes).quads,
            0u);
}

TEST(SpriteList, FacingQuadLooksAtTheCameraWithTheRightAxisToTheRightOfTheView) {
  // The camera looks along +x at a sprite straight ahead: A = (0, -1, 0), B = (0, 0, 1).
  Built built = build({sprite(SpriteKind::Facing, {100, 0, 0}, 2)}, {billboard(3, 4)});
  ASSERT_EQ(built.vertices.size(), 4u);
  const QuadSpan span = quad_span(built.vertices);
  expect_near(span.right, {0, -6, 0});
  expect_near(span.up, {0, 0, 8});
  // Corner 0 is centre - W A - H B: (100, 0, 0) - (0, -6, 0) - (0, 0, 8) = (100, 6, -8). Corner 3
  // is centre + W A + H B.
  expect_near(position(built.vertices[0]), {100, 6, -8});
  expect_near(position(built.vertices[3]), {100, -6, 8});
}

// At 512 units the fixed-size quad matches the plain facing quad corner for corner. At 1024 both
// of its spans double, so its size grows in step with distance.
TEST(SpriteList, FixedSizeQuadGrowsWithDistance) {
  const std::vector<BillboardDescription> billboards{billboard(3, 4)};
  const Built facing = build({sprite(SpriteKind::Facing, {512, 0, 0})}, billboards);
  const Built near = build({sprite(SpriteKind::FacingFixedSize, {512, 0, 0})}, billboards);
  const Built far = build({sprite(SpriteKind::FacingFixedSize, {1024, 0, 0})}, billboards);
  for (std::size_t i = 0; i < 4; ++i) expect_near(position(near.vertices[i]), position(facing.vertices[i]));
  expect_near(quad_span(far.vertices).right, vector_math::scale(quad_span(facing.vertices).right, 2));
  expect_near(quad_span(far.vertices).up, vector_math::scale(quad_span(facing.vertices).up, 2));
}

// The sprite is 100 ahead and 100 above the camera (z grows downward), yet the up span stays
// vertical at (0, 0, 2) and does not tilt toward the camera.
TEST(SpriteList, UprightQuadKeepsItsUpAxisVertical) {
  const Built built = build({sprite(SpriteKind::Upright, {100, 0, -100}, 2)}, {billboard(1, 1)});
  const QuadSpan span = quad_span(built.vertices);
  expect_near(span.right, {0, -2, 0});
  expect_near(span.up, {0, 0, 2});
}

TEST(SpriteList, AxialQuadStretchesAlongItsAxis) {
  SpriteInstance s = sprite(SpriteKind::Axial, {100, 0, 0}, 2);
  s.axis = {0, 0, 3};
  const QuadSpan span = quad_span(build({s}, {billboard(1, 1)}).vertices);
  // R = normalise(d x axis) = normalise((100, 0, 0) x (0, 0, 3)) = (0, -1, 0).
  expect_near(span.right, {0, -2, 0});
  // The up span uses the axis as given, without normalising it: height 1 times scale 2 times (0,
  // 0, 3) gives (0, 0, 6).
  expect_near(span.up, {0, 0, 6});
}

TEST(SpriteList, DegenerateCrossProductsTakeTheDefaultAxes) {
  const std::vector<BillboardDescription> billboards{billboard(1, 1)};
  // Straight above the camera (z grows downward): A = (0, scale, 0).
  for (const SpriteKind kind : {SpriteKind::Upright, SpriteKind::Facing}) {
    // For both kinds the direction to the sprite is vertical, so it has no sideways part, and the
    // right axis falls back to (0, scale, 0).
    expect_near(quad_span(build({sprite(kind, {0, 0, -50}, 3)}, billboards).vertices).right, {0, 3, 0});
  }
  // At the camera's position: A = (0, scale, 0), B = (scale, 0, 0).
  const QuadSpan at_camera = quad_span(build({sprite(SpriteKind::Facing, {7, 7, 7}, 3)}, billboards, {7, 7, 7}).vertices);
  expect_near(at_camera.right, {0, 3, 0});
  expect_near(at_camera.up, {3, 0, 0});
  // An axial sprite seen along its axis.
  SpriteInstance along = sprite(SpriteKind::Axial, {100, 0, 0}, 3);
  along.axis = {1, 0, 0};
  // The direction (100, 0, 0) crossed with the axis (1, 0, 0) is zero, so the right axis again
  // falls back to (0, scale, 0).
  expect_near(quad_span(build({along}, billboards).vertices).right, {0, 3, 0});
}

// One page and rect, with the layer and the four texture coordinates the builder should give for
// them.
struct LayerCase {
  std::uint32_t page;
  std::array<std::uint32_t, 4> rect;
  float layer;
  std::array<std::uint32_t, 4> texels;  // u_left, v_top, u_right, v_bottom in 128ths
};

class SpriteTexture : public ::testing::TestWithParam<LayerCase> {};

// Every corner carries the page's layer. Corner 0 takes left and top, corner 3 right and bottom,
// corner 1 right and top, and corner 2 left and bottom, matching the corner layout that quad_span
// reads.
TEST_P(SpriteTexture, LayerAndCoordinatesFollowThePage) {
  const LayerCase& c = GetParam();
  const Built built = build({sprite(SpriteKind::Facing, {100, 0, 0})}, {billboard(1, 1, c.page, c.rect)});
  ASSERT_EQ(built.vertices.size(), 4u);
  for (const SceneVertex& v : built.vertices) EXPECT_EQ(v.layer, c.layer);
  // Every expected value is a whole number of 128ths, so these are exact float comparisons.
  const auto texel = [](std::uint32_t t) { return static_cast<float>(t) / 128.0f; };
  EXPECT_EQ(built.vertices[0].u, texel(c.texels[0]));
  EXPECT_EQ(built.vertices[0].v, texel(c.texels[1]));
  EXPECT_EQ(built.vertices[3].u, texel(c.texels[2]));
  EXPECT_EQ(built.vertices[3].v, texel(c.texels[3]));
  EXPECT_EQ(built.vertices[1].u, texel(c.texels[2]));
  EXPECT_EQ(built.vertices[1].v, texel(c.texels[1]));
  EXPECT_EQ(built.vertices[2].u, texel(c.texels[0]));
  EXPECT_EQ(built.vertices[2].v, texel(c.texels[3]));
}

// Sprite and camera are the same in every case, so any difference in layer or coordinates comes
// only from the page and rect.
INSTANTIATE_TEST_SUITE_P(
    Pages, SpriteTexture,
    ::testing::Values(LayerCase{621, {130, 200, 150, 210}, 143, {2, 72, 22, 82}},
                      LayerCase{802, {260, 100, 388, 164}, 149, {65, 25, 97, 41}},
                      LayerCase{801, {0, 0, 4, 4}, 148, {0, 0, 1, 1}},
                      LayerCase{816, {0, 0, 4, 4}, 155, {0, 0, 1, 1}},
                      LayerCase{805, {8, 8, 16, 16}, 0, {2, 2, 4, 4}},
                      LayerCase{812, {8, 8, 16, 16}, 0, {2, 2, 4, 4}},
                      LayerCase{817, {130, 130, 140, 140}, 3, {2, 2, 12, 12}},
                      LayerCase{997, {0, 130, 10, 140}, 122, {0, 2, 10, 12}},
                      LayerCase{998, {130, 0, 140, 10}, 125, {2, 0, 12, 10}},
                      LayerCase{818, {0, 0, 10, 10}, 136, {0, 0, 10, 10}},
                      LayerCase{721, {200, 200, 210, 210}, 147, {72, 72, 82, 82}}));

// One grey value goes to all four light channels. 0.5 gives 127 rather than 128, 1 and above give
// 255, 0 and below give 0, and NaN gives 255. Both fog densities stay zero.
TEST(SpriteList, GreyLevelFromAlpha) {
  const std::vector<std::pair<float, std::uint8_t>> cases{
      {0.5f, 127}, {1.0f, 255}, {2.0f, 255}, {-1.0f, 0}, {0.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 255}};
  for (const auto& [alpha, grey] : cases) {
    const Built built = build({sprite(SpriteKind::Facing, {100, 0, 0}, 1, alpha)}, {billboard(1, 1)});
    ASSERT_EQ(built.vertices.size(), 4u);
    for (const SceneVertex& v : built.vertices) {
      EXPECT_EQ(v.light_red, grey) << alpha;
      EXPECT_EQ(v.light_green, grey);
      EXPECT_EQ(v.light_blue, grey);
      EXPECT_EQ(v.light_alpha, grey);
      EXPECT_EQ(v.fog_density, 0);
      EXPECT_EQ(v.additive_fog_density, 0);
    }
  }
}

// The list already holds 10 vertices, so the first quad's indices start at 10. Each quad adds
// triangles (0, 1, 2) and (3, 2, 1) relative to its first vertex, and the second quad starts at
// 14.
TEST(SpriteList, IndicesCountFromTheVerticesAlreadyInTheList) {
  SceneVertexList vertices(10);
  SceneIndexList indices;
  const std::vector<SpriteInstance> sprites{sprite(SpriteKind::Facing, {100, 0, 0}), sprite(SpriteKind::Facing, {90, 0, 0})};
  const std::vector<BillboardDescription> billboards{billboard(1, 1)};
  EXPECT_EQ(build_sprite_list(sprites, billboards, {0, 0, 0}, kOpenPlanes, kRightAngle, kEverywhere, vertices, indices),
            2u);
  EXPECT_THAT(indices, ElementsAre(10, 11, 12, 13, 12, 11, 14, 15, 16, 17, 16, 15));
}

// The list starts four short of the limit, so the first quad fills it exactly and the other two
// are not added. Its indices start at 65531.
TEST(SpriteList, StopsAtTheQuadThatWouldPassTheSixteenBitIndices) {
  const std::vector<SpriteInstance> sprites(3, sprite(SpriteKind::Facing, {100, 0, 0}));
  const std::vector<BillboardDescription> billboards{billboard(1, 1)};
  SceneVertexList vertices(kSceneVertexLimit - 4);
  SceneIndexList indices;
  EXPECT_EQ(build_sprite_list(sprites, billboards, {0, 0, 0}, kOpenPlanes, kRightAngle, kEverywhere, vertices, indices),
            1u);
  EXPECT_EQ(vertices.size(), kSceneVertexLimit);
  EXPECT_THAT(indices, ElementsAre(65531, 65532, 65533, 65534, 65533, 65532));

  // With three slots left no whole quad fits, so neither list grows and the count is zero.
  SceneVertexList full(kSceneVertexLimit - 3);
  indices.clear();
  EXPECT_EQ(build_sprite_list(sprites, billboards, {0, 0, 0}, kOpenPlanes, kRightAngle, kEverywhere, full, indices),
            0u);
  EXPECT_EQ(full.size(), kSceneVertexLimit - 3);
  EXPECT_TRUE(indices.empty());
}

}  // namespace
}  // namespace vb
