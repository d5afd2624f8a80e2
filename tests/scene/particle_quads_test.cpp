/*
 * Tests for append_sprite_quads, which turns each particle sprite into a flat square of four
 * vertices and two triangles and appends them to shared vertex and index lists. The cases check
 * corner positions and texture coordinates, the grey level taken from brightness, and stopping
 * below the scene vertex limit.
 */
#include "scene/particle_quads.h"

#include <gtest/gtest.h>

#include <limits>

#include "scene/vertex_budget.h"

namespace vb {
namespace {

TEST(ParticleQuads, SquaresLieFlatAroundTheCentre) {
  // Each sprite is given as centre, half size and brightness; half size 2 around (10, 20) puts the
  // corners at x 8 and 12, y 18 and 22.
  const ParticleSprite particles[] = {{{10, 20, 30}, 2, 1}, {{0, 0, 0}, 0, 1}};
  SceneVertexList vertices;
  SceneIndexList indices;
  append_sprite_quads(particles, vertices, indices);
  ASSERT_EQ(vertices.size(), 8u);
  // Each quad uses triangles (0, 1, 3) and (0, 3, 2) of its own four vertices, so the second
  // quad's indices are shifted by 4.
  EXPECT_EQ(indices, (SceneIndexList{0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6}));
  // Corner order is (-x, -y), (+x, -y), (-x, +y), (+x, +y), with u and v running from 0 to 0.5.
  const float expected[4][5] = {{8, 18, 0, 0}, {12, 18, 0.5f, 0}, {8, 22, 0, 0.5f}, {12, 22, 0.5f, 0.5f}};
  for (std::size_t k = 0; k < 4; ++k) {
    const SceneVertex& v = vertices[k];
    EXPECT_EQ(v.x, expected[k][0]);
    EXPECT_EQ(v.y, expected[k][1]);
    EXPECT_EQ(v.z, 30.0f);
    EXPECT_EQ(v.u, expected[k][2]);
    EXPECT_EQ(v.v, expected[k][3]);
    EXPECT_EQ(v.layer, 151.0f);
  }
  for (std::size_t k = 4; k < 8; ++k) EXPECT_EQ(vertices[k].x, 0.0f);  // half size 0: coincident
}

TEST(ParticleQuads, BrightnessGivesAClampedGreyLevel) {
  const std::pair<float, std::uint8_t> cases[] = {
      {0.5f, 127}, {2.0f, 255}, {-1.0f, 0}, {0.35f, 89}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& [brightness, grey] : cases) {
    const ParticleSprite particle{{0, 0, 0}, 1, brightness};
    SceneVertexList vertices;
    SceneIndexList indices;
    append_sprite_quads(std::span(&particle, 1), vertices, indices);
    for (const SceneVertex& v : vertices) {
      EXPECT_EQ((std::array{v.light_red, v.light_green, v.light_blue, v.light_alpha}),
                (std::array<std::uint8_t, 4>{grey, grey, grey, 255}))
          << brightness;
    }
  }
}

TEST(ParticleQuads, EmptyListAppendsNothingAndAFullListStops) {
  SceneVertexList vertices;
  SceneIndexList indices;
  append_sprite_quads({}, vertices, indices);
  EXPECT_TRUE(vertices.empty() && indices.empty());

  const std::vector<ParticleSprite> particles(3, ParticleSprite{{1, 2, 3}, 1, 1});
  // This leaves nine free vertex slots. Two quads take eight of them, ending at the limit minus 1,
  // and the third particle's quad is not appended. The second quad starts at the limit minus 5, so
  // its last index, offset 2, is the limit minus 3.
  vertices.resize(kSceneVertexLimit - 9);
  append_sprite_quads(particles, vertices, indices);
  EXPECT_EQ(vertices.size(), kSceneVertexLimit - 1);
  EXPECT_EQ(indices.size(), 12u);
  EXPECT_EQ(indices.back(), kSceneVertexLimit - 3);
}

}  // namespace
}  // namespace vb
