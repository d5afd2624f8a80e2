/*
 * Checks that set_packed_light takes red, green and blue from the low three bytes and sets alpha
 * to 255 whatever the top byte holds, and that append_quad_indices adds two triangles sharing the
 * first diagonal, with indices wrapping past 65535.
 */
#include "scene/scene_vertex.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

TEST(SceneVertex, PackedLightKeepsRedGreenBlueAndIgnoresTheTopByte) {
  SceneVertex vertex;
  set_packed_light(vertex, 0xab102030u);
  EXPECT_EQ(vertex.light_red, 0x10);
  EXPECT_EQ(vertex.light_green, 0x20);
  EXPECT_EQ(vertex.light_blue, 0x30);
  EXPECT_EQ(vertex.light_alpha, 255);
}

TEST(SceneVertex, QuadIndicesShareTheFirstDiagonalAndTruncateTo16Bits) {
  SceneIndexList indices;
  append_quad_indices(indices, 10);
  append_quad_indices(indices, 65534);
  EXPECT_EQ(indices, (SceneIndexList{10, 11, 12, 10, 12, 13, 65534, 65535, 0, 65534, 0, 1}));
}

}  // namespace
}  // namespace vb
