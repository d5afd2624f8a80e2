/*
 * Tests fit_mirror_plane, which fits a plane (normal and offset) to an indexed triangle mesh. It
 * returns nullopt when the triangles give no usable normal or name a vertex outside the list.
 */
#include "scene/mirror_plane.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

SceneVertex at(float x, float y, float z) {
  SceneVertex v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

TEST(FitMirrorPlane, TableOfMeshes) {
  const std::vector<SceneVertex> quad{at(0, 0, 5), at(1, 0, 5), at(1, 1, 5), at(0, 1, 5)};
  std::vector<SceneVertex> two_quads = quad;
  for (const SceneVertex& v : quad) two_quads.push_back(at(v.x + 3, v.y, 7));
  std::vector<SceneVertex> quad_and_below = quad;
  quad_and_below.push_back(at(5, 5, 3));

  struct Case {
    const char* what;
    std::vector<SceneVertex> vertices;
    SceneIndexList indices;
    std::optional<MirrorPlane> plane;
  };
  // The offset follows the vertex lowest along the normal, even one no triangle uses, so z 3 gives
  // −3. Only whole triangles are read, and windings that cancel leave no normal.
  const Case cases[] = {
      {"quad facing +z", quad, {0, 1, 2, 0, 2, 3}, MirrorPlane{0, 0, 1, -5}},
      {"quad wound clockwise", quad, {0, 2, 1, 0, 3, 2}, MirrorPlane{0, 0, -1, 5}},
      {"parallel quads: the lower", two_quads, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, MirrorPlane{0, 0, 1, -5}},
      {"seventh index ignored", quad, {0, 1, 2, 0, 2, 3, 999}, MirrorPlane{0, 0, 1, -5}},
      {"unused vertex below", quad_and_below, {0, 1, 2, 0, 2, 3}, MirrorPlane{0, 0, 1, -3}},
      {"no indices", quad, {}, std::nullopt},
      {"two indices", quad, {0, 1}, std::nullopt},
      {"windings cancel", quad, {0, 1, 2, 0, 2, 1}, std::nullopt},
      {"degenerate", quad, {0, 0, 1}, std::nullopt},
      {"index past the vertices", quad, {0, 1, 2, 0, 2, 4}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_mirror_plane(c.vertices, c.indices), c.plane) << c.what;
}

}  // namespace
}  // namespace vb
