/*
 * Tests building scene geometry for lit object meshes. object_mesh_table indexes the meshes of a
 * ZmapLam, and find_object_mesh looks one up. append_object_mesh adds its vertices moved by the
 * map box centre and turns each fan into triangles around its first corner, with indices counted
 * from a base the caller gives. object_texture_axes derives texture axes from a polygon's yaw,
 * pitch and mapping byte.
 */
#include "scene/object_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game_files/lit_mesh_builder.h"

namespace vb {
namespace {

MapObject box_at(std::int32_t x, std::int32_t y, std::int32_t z) {
  MapObject box;
  box.box.centre = {x, y, z};
  return box;
}

// Vertex i sits at (i, 0.5, −2) with u = 0.25 i, v 1.5 and colour 0xAB102030; the top byte is
// replaced by alpha 255 when appended.
std::vector<test::LitMeshVertex> numbered_vertices(std::size_t count) {
  std::vector<test::LitMeshVertex> vertices;
  for (std::size_t i = 0; i < count; ++i) {
    vertices.push_back({{static_cast<float>(i), 0.5f, -2.0f}, 0.25f * static_cast<float>(i), 1.5f, 0xAB102030u});
  }
  return vertices;
}

TEST(ObjectMesh, VerticesAreOffsetByTheBoxCentreAndCarryLightLayerAndNoFog) {
  ZmapLam lam;
  test::add_lit_mesh(lam, 0, numbered_vertices(3), {});
  SceneVertexList vertices;
  SceneIndexList indices;
  append_object_mesh(object_mesh_table(lam), box_at(100, -20, 7), 0, 0, vertices, indices, 42.0f);
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_TRUE(indices.empty());  // a mesh without fans adds no triangle
  const SceneVertex& v = vertices[2];
  // Vertex 2 at (2, 0.5, −2) plus the centre (100, −20, 7) gives (102, −19.5, 5).
  EXPECT_EQ(v.x, 102.0f);
  EXPECT_EQ(v.y, -19.5f);
  EXPECT_EQ(v.z, 5.0f);
  EXPECT_EQ(v.u, 0.5f);
  EXPECT_EQ(v.v, 1.5f);
  EXPECT_EQ(v.layer, 42.0f);
  EXPECT_EQ((std::array{v.light_red, v.light_green, v.light_blue, v.light_alpha}),
            (std::array<std::uint8_t, 4>{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ((std::array{v.fog_density, v.additive_fog_density, v.reserved[0], v.reserved[1]}),
            (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(ObjectMesh, FansBecomeTrianglesAroundTheirFirstCorner) {
  ZmapLam lam;
  test::add_lit_mesh(lam, 0, numbered_vertices(7), {test::lit_fan({6, 1, 2, 3, 4, 5}), test::lit_fan({0, 1}), test::lit_fan({2, 4, 0})});
  SceneVertexList vertices(5);  // the caller's base need not be the list's length
  SceneIndexList indices;
  append_object_mesh(object_mesh_table(lam), box_at(0, 0, 0), 0, 100, vertices, indices, 0.0f);
  EXPECT_EQ(vertices.size(), 12u);
  // The six-corner fan gives four triangles, each index plus the base 100; the two-corner fan
  // gives none, and {2, 4, 0} gives one.
  EXPECT_EQ(indices, (SceneIndexList{106, 101, 102, 106, 102, 103, 106, 103, 104, 106, 104, 105, 102, 104, 100}));
}

TEST(ObjectMesh, IndicesTruncateTo16BitsPastTheLimit) {
  ZmapLam lam;
  test::add_lit_mesh(lam, 0, numbered_vertices(4), {test::lit_fan({0, 1, 2, 3})});
  SceneVertexList vertices;
  SceneIndexList indices;
  append_object_mesh(object_mesh_table(lam), box_at(0, 0, 0), 0, 65534, vertices, indices, 0.0f);
  // From base 65534, corners 2 and 3 give 65536 and 65537, which wrap to 0 and 1.
  EXPECT_EQ(indices, (SceneIndexList{65534, 65535, 0, 65534, 0, 1}));
}

// Each case breaks one part of an otherwise valid mesh, and then nothing is appended and the
// lookup fails too. With the fans above, 2 to 6 corners are accepted, while 1 or 7 are not.
TEST(ObjectMesh, MeshesThatBreakTheLayoutAreSkippedWhole) {
  struct Case {
    const char* name;
    void (*spoil)(ZmapLam&);
  };
  const Case cases[] = {
      {"no entry for the polygon", [](ZmapLam& lam) { lam.meshes.clear(); }},
      {"no vertices", [](ZmapLam& lam) { lam.meshes[0].vertex_count = 0; }},
      {"block past the words", [](ZmapLam& lam) { lam.meshes[0].start_word = 1000; }},
      {"fans past the words", [](ZmapLam& lam) { lam.mesh_words[4 * 6] = 50; }},
      {"a fan of 7 corners", [](ZmapLam& lam) { lam.mesh_words[4 * 6 + 2] = 7; }},
      {"a fan of 1 corner", [](ZmapLam& lam) { lam.mesh_words[4 * 6 + 2] = 1; }},
      {"a corner naming no vertex", [](ZmapLam& lam) { lam.mesh_words[4 * 6 + 2 + 2 + 3] = 4; }},
  };
  for (const Case& c : cases) {
    ZmapLam lam;
    test::add_lit_mesh(lam, 0, numbered_vertices(4), {test::lit_fan({0, 1, 2, 3})});
    c.spoil(lam);
    SceneVertexList vertices;
    SceneIndexList indices;
    append_object_mesh(object_mesh_table(lam), box_at(0, 0, 0), 0, 0, vertices, indices, 0.0f);
    EXPECT_TRUE(vertices.empty() && indices.empty()) << c.name;
    EXPECT_FALSE(find_object_mesh(object_mesh_table(lam), 0)) << c.name;
  }
}

// Yaw is little-endian in bytes 0 and 1, the mapping byte sits at 4 and pitch is in bytes 6 and 7.
MapPolygon mapped_polygon(std::uint16_t yaw, std::uint16_t pitch, std::uint8_t mapping) {
  MapPolygon polygon;
  polygon.bytes_26 = {static_cast<std::uint8_t>(yaw), static_cast<std::uint8_t>(yaw >> 8), 0, 0, mapping, 0,
                      static_cast<std::uint8_t>(pitch), static_cast<std::uint8_t>(pitch >> 8)};
  return polygon;
}

void expect_near(const Vec3& actual, const Vec3& expected, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

TEST(ObjectTextureAxes, AnglesGiveTheSurfaceAxes) {
  struct Case {
    const char* name;
    std::uint16_t yaw, pitch;
    std::uint8_t mapping;
    bool rotate;
    Vec3 u, v;
  };
  // D1 and D2 for yaw 768 and pitch 896: θ1 = 1152 · 2π/1024, θ2 = 0.
  const float c1 = std::cos(1152 * 0.0061359233f);
  const float s1 = std::sin(1152 * 0.0061359233f);
  // The mapping byte's low nibble scales both axes, and its high nibble turns them only when
  // rotate is set.
  const Case cases[] = {
      {"horizontal surface", 768, 768, 0x00, false, {0, 1, 0}, {1, 0, 0}},
      {"vertical surface", 768, 0, 0x00, false, {0, 1, 0}, {0, 0, 1}},
      {"rotation nibble ignored without rotate", 768, 768, 0x40, false, {0, 1, 0}, {1, 0, 0}},
      {"quarter turn: U = D1, V = -D2", 768, 896, 0x40, true, {c1, 0, s1}, {0, -1, 0}},
      {"no rotation with rotate", 768, 768, 0x00, true, {0, 1, 0}, {1, 0, 0}},
      {"yaw turns the u axis", 512, 768, 0x00, false, {-1, 0, 0}, {0, 1, 0}},
      {"scale code 4 halves", 768, 768, 0x04, false, {0, 0.5f, 0}, {0.5f, 0, 0}},
      {"scale code 8", 768, 768, 0x08, false, {0, 1.25f, 0}, {1.25f, 0, 0}},
      {"scale code 15", 768, 768, 0x0F, false, {0, 3.0f, 0}, {3.0f, 0, 0}},
  };
  for (const Case& c : cases) {
    const TextureAxes axes = object_texture_axes(mapped_polygon(c.yaw, c.pitch, c.mapping), c.rotate);
    expect_near(axes.u, c.u, c.name);
    expect_near(axes.v, c.v, c.name);
  }
}

}  // namespace
}  // namespace vb
