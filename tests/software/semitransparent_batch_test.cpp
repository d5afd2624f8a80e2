#include <gtest/gtest.h>

#include "pass_harness.h"
#include "software/decal_light.h"
#include "software/triangle_facing.h"

namespace vb {
namespace {

using test::light_vertex;

// A square across the view at distance y, facing the eye at the origin.
void add_square(MeshLists& lists, float y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const auto base = static_cast<std::uint16_t>(lists.vertices.size());
  for (const auto& [x, z] : {std::pair{-60.0f, -60.0f}, {60.0f, -60.0f}, {60.0f, 60.0f}, {-60.0f, 60.0f}}) {
    lists.vertices.push_back(light_vertex(x, y, z, r, g, b));
  }
  const std::size_t first = lists.indices.size();
  for (const int i : {0, 1, 2, 0, 2, 3}) lists.indices.push_back(static_cast<std::uint16_t>(base + i));
  orient_triangles_to_eye(lists.vertices, lists.indices, first, Vec3{0, 0, 0});
}

TEST(TriangleFacing, TurnsTrianglesThatFaceAwayAndKeepsTheOthers) {
  // Seen from the eye at the origin, a triangle at y = 100 whose normal (p1 - p0) x (p2 - p1)
  // points along +y faces away.
  const SceneVertexList vertices{light_vertex(0, 100, 0, 0, 0, 0), light_vertex(10, 100, 0, 0, 0, 0),
                                 light_vertex(0, 100, 10, 0, 0, 0), light_vertex(0, 0, 0, 0, 0, 0)};
  const struct {
    const char* what;
    SceneIndexList before;
    std::size_t first;
    SceneIndexList after;
  } cases[] = {
      {"facing away", {0, 2, 1}, 0, {1, 2, 0}},
      {"facing the eye", {0, 1, 2}, 0, {0, 1, 2}},
      {"edge on: exactly 0", {3, 0, 1}, 0, {3, 0, 1}},
      {"only from `first` on", {0, 2, 1, 0, 2, 1}, 3, {0, 2, 1, 1, 2, 0}},
      {"a trailing pair is left", {0, 2, 1, 0, 2}, 0, {1, 2, 0, 0, 2}},
      {"a vertex past the list", {0, 2, 9}, 0, {0, 2, 9}},
  };
  for (const auto& c : cases) {
    SceneIndexList indices = c.before;
    orient_triangles_to_eye(vertices, indices, c.first, Vec3{0, 0, 0});
    EXPECT_EQ(indices, c.after) << c.what;
  }
}

TEST(DecalLight, TakesTheBrightestAtTheEyeAndTheFirstOfTiedOnes) {
  PreparedLight a;
  a.position = {10, 0, 0};
  a.reach = 50;
  a.colour = {1, 1, 1};
  PreparedLight b = a;  // as bright at the eye as a
  b.position = {0, -10, 0};
  b.colour = {0.5f, 0.5f, 0.5f};
  PreparedLight c = a;
  c.position = {0, 0, 5};  // nearer: brighter
  c.colour = {0.25f, 0.25f, 0.25f};
  PreparedLight dark = a;
  dark.reach = 0;
  const LightTransform world{{0, 0, 0}, {1, 2, 4}};
  const Vec3 eye{0, 0, 0};

  std::optional<PreparedLight> chosen = choose_decal_light(std::vector{b, a}, eye, world);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->colour, (std::array<float, 3>{0.5f, 1.0f, 2.0f}));  // b, scaled by the world scale
  chosen = choose_decal_light(std::vector{a, b, c}, eye, world);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->position, c.position);
  EXPECT_FALSE(choose_decal_light(std::vector{dark}, eye, world));
  EXPECT_FALSE(choose_decal_light({}, eye, world));
}

TEST(SemitransparentBatch, DrawsFarToNearWhateverTheCollectionOrder) {
  for (const bool near_first : {true, false}) {
    test::PhaseHarness harness;
    harness.map.map_textures.push_back(test::uniform_texture(0xFFFFFFFFu));
    MeshLists& lists = harness.scratch.lists.translucent_lists;
    // Texels of alpha 255: the triangle drawn last covers the other.
    if (near_first) add_square(lists, 100, 255, 0, 0);
    add_square(lists, 200, 0, 0, 255);
    if (!near_first) add_square(lists, 100, 255, 0, 0);
    harness.run(detail::draw_semitransparent_triangles);
    // Red light bytes come out in the red channel: the colour order is turned once.
    EXPECT_EQ(harness.centre() & 0x00FFFFFFu, 0x00FF0000u) << near_first;
    EXPECT_EQ(harness.statistics.visible_semitransparent_triangles, 4u);
    EXPECT_EQ(harness.scratch.depth_buffer[harness.scratch.depth_buffer.size() / 2], 0.0f);  // depth not written
  }
}

TEST(SemitransparentBatch, CountsWholeTrianglesAndDrawsNothingWhenEmpty) {
  test::PhaseHarness harness;
  harness.map.map_textures.push_back(test::uniform_texture(0xFFFFFFFFu));
  harness.run(detail::draw_semitransparent_triangles);
  EXPECT_EQ(harness.statistics.visible_semitransparent_triangles, 0u);
  EXPECT_EQ(harness.centre(), 0u);

  MeshLists& lists = harness.scratch.lists.translucent_lists;
  add_square(lists, 100, 10, 20, 30);
  lists.indices.push_back(0);
  lists.indices.push_back(1);
  harness.run(detail::draw_semitransparent_triangles);
  EXPECT_EQ(harness.statistics.visible_semitransparent_triangles, 2u);
  EXPECT_EQ(lists.indices.size(), 8u);
}

}  // namespace
}  // namespace vb
