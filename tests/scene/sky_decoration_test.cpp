/*
 * Tests build_sky_decoration_mesh, which turns a map's sky kind and its billboard list into a mesh
 * of quads. Kinds 0 and 1 give the same field of 302 star quads, kinds 2 and 3 give one fixed
 * square, and any other kind gives nothing. Star texture coordinates come from a rectangle held in
 * billboard 214's values, divided by 128, or cover the whole layer when the list is too short to
 * hold that entry.
 */
#include "scene/sky_decoration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/vec3.h"

namespace vb {
namespace {

// The map records differ only in sky_model.
MapRecord sky(std::uint32_t kind) {
  MapRecord map;
  map.sky_model = kind;
  return map;
}

// There are 215 entries so that index 214 exists, and the rectangle fills values 2 to 5.
std::vector<BillboardDescription> billboards_with_star(std::array<std::uint32_t, 4> rectangle) {
  std::vector<BillboardDescription> billboards(215);
  billboards[214].values = {0, 0, rectangle[0], rectangle[1], rectangle[2], rectangle[3], 0, 0};
  return billboards;
}

Vec3 position(const SceneVertex& v) { return {v.x, v.y, v.z}; }

TEST(SkyDecoration, StarFieldOfBothKindsHas302Stars) {
  const auto billboards = billboards_with_star({16, 32, 48, 64});
  const SkyDecorationMesh stars = build_sky_decoration_mesh(sky(0), billboards);
  ASSERT_EQ(stars.vertices.size(), 302u * 4);
  ASSERT_EQ(stars.indices.size(), 302u * 6);
  const SkyDecorationMesh again = build_sky_decoration_mesh(sky(1), billboards);
  // memcmp requires the vertices of both kinds to match byte for byte, which is stricter than
  // comparing the floats.
  EXPECT_EQ(std::memcmp(stars.vertices.data(), again.vertices.data(), stars.vertices.size() * sizeof(SceneVertex)), 0);
  EXPECT_EQ(stars.indices, again.indices);
  // The second quad uses vertices 4 to 7 with the triangles (0, 1, 2) and (3, 2, 1), offset by 4.
  EXPECT_EQ(SceneIndexList(stars.indices.begin() + 6, stars.indices.begin() + 12), (SceneIndexList{4, 5, 6, 7, 6, 5}));

  for (std::size_t q = 0; q < 302; ++q) {
    const SceneVertex* v = &stars.vertices[4 * q];
    // Corners 0 and 3 are opposite each other, so their midpoint is the quad's centre.
    const Vec3 centre = vector_math::scale(vector_math::add(position(v[0]), position(v[3])), 0.5f);
    const float distance = std::sqrt(vector_math::dot(centre, centre));
    // Every star centre lies between 0.774 and 1.001 from the origin, at or below z = 0.
    EXPECT_GE(distance, 0.774f);
    EXPECT_LE(distance, 1.001f);
    EXPECT_LE(centre[2], 0);
    for (int k = 0; k < 4; ++k) {
      // Every corner lies in the plane through the centre square to it.
      EXPECT_NEAR(vector_math::dot(vector_math::sub(position(v[k]), centre), centre), 0, 1e-6);
      EXPECT_EQ(v[k].layer, 124);
      EXPECT_EQ(v[k].light_red | v[k].light_green | v[k].light_blue | v[k].light_alpha | v[k].fog_density, 0);
    }
    // The rectangle {16, 32, 48, 64} divided by 128 gives 0.125, 0.25, 0.375 and 0.5.
    EXPECT_EQ(v[0].u, 0.125f);
    EXPECT_EQ(v[0].v, 0.25f);
    EXPECT_EQ(v[3].u, 0.375f);
    EXPECT_EQ(v[3].v, 0.5f);
  }
}

TEST(SkyDecoration, FirstStarIsTheThirdCandidate) {
  const SkyDecorationMesh stars = build_sky_decoration_mesh(sky(0), billboards_with_star({0, 0, 128, 128}));
  ASSERT_GE(stars.vertices.size(), 4u);
  const SceneVertex* v = stars.vertices.data();
  const Vec3 centre = vector_math::scale(vector_math::add(position(v[0]), position(v[3])), 0.5f);
  EXPECT_NEAR(centre[0], -0.5655996f, 1e-6);
  EXPECT_NEAR(centre[1], 0.0739464f, 1e-6);
  EXPECT_NEAR(centre[2], -0.6084476f, 1e-6);
  const Vec3 twice_a = vector_math::sub(position(v[1]), position(v[0]));
  // v[1] - v[0] is a full side, so it is halved to get the star's half-size.
  EXPECT_NEAR(std::sqrt(vector_math::dot(twice_a, twice_a)) / 2, 0.0057567f, 1e-6);
}

TEST(SkyDecoration, StarsWithoutTheirBillboardShowTheWholeLayer) {
  // With only 214 entries, index 214 is missing, so u and v span the full 0..1.
  const SkyDecorationMesh stars = build_sky_decoration_mesh(sky(1), std::vector<BillboardDescription>(214));
  ASSERT_FALSE(stars.vertices.empty());
  EXPECT_EQ(stars.vertices[0].u, 0);
  EXPECT_EQ(stars.vertices[3].u, 1);
  EXPECT_EQ(stars.vertices[3].v, 1);
}

TEST(SkyDecoration, PictureKindsGiveOneSquareAndOtherKindsNothing) {
  // Both picture kinds give the same square with sides 0.2 long on layer 125, whatever the
  // billboards hold.
  for (const std::uint32_t kind : {2u, 3u}) {
    const SkyDecorationMesh quad = build_sky_decoration_mesh(sky(kind), {});
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(quad.indices, (SceneIndexList{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(quad.vertices[0].x, 0.28159201f);
    EXPECT_EQ(quad.vertices[3].z, -0.59331793f);
    EXPECT_EQ(quad.vertices[2].u, 0);
    EXPECT_EQ(quad.vertices[2].v, 1);
    EXPECT_EQ(quad.vertices[1].layer, 125);
    const Vec3 side = vector_math::sub(position(quad.vertices[1]), position(quad.vertices[0]));
    EXPECT_NEAR(std::sqrt(vector_math::dot(side, side)), 0.2f, 1e-6);
  }
  // Any other kind, up to the largest 32-bit value, gives an empty mesh.
  for (const std::uint32_t kind : {4u, 99u, 0xFFFFFFFFu}) {
    const SkyDecorationMesh none = build_sky_decoration_mesh(sky(kind), {});
    EXPECT_TRUE(none.vertices.empty());
    EXPECT_TRUE(none.indices.empty());
  }
}

}  // namespace
}  // namespace vb
