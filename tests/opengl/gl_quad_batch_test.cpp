/*
 * Checks quad_index_list, which gives each quad six indices, 0 1 2 and 0 2 3, offset by four per
 * quad. It caps the list at 16384 quads, because 16384 × 4 − 1 = 65535 is the last vertex a 16-bit
 * index can name.
 */
#include "opengl/gl_quad_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vb {
namespace {

using ::testing::ElementsAre;

TEST(QuadIndexList, EachQuadIsTwoTrianglesSharingTheFirstToThirdDiagonal) {
  EXPECT_THAT(quad_index_list(2), ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7));
}

TEST(QuadIndexList, TheBatchSizesOfTheDrawers) {
  EXPECT_EQ(quad_index_list(64).size(), 384u);
  const std::vector<std::uint16_t> text = quad_index_list(1024);
  ASSERT_EQ(text.size(), 6144u);
  EXPECT_THAT(std::vector<std::uint16_t>(text.end() - 6, text.end()), ElementsAre(4092, 4093, 4094, 4092, 4094, 4095));
}

TEST(QuadIndexList, StopsWhereSixteenBitIndicesWouldWrap) {
  const std::vector<std::uint16_t> indices = quad_index_list(20000);
  ASSERT_EQ(indices.size(), 6u * 16384u);
  EXPECT_EQ(indices.back(), 65535);
}

}  // namespace
}  // namespace vb
