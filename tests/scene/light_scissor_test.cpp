#include "scene/light_scissor.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

constexpr std::array<float, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(LightScissorRect, TableOfSpheres) {
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    LightScissorRect rect;
  };
  const Case cases[] = {
      // Tangents at ±0.1005 of the depth, floor at the start and ceiling at the end.
      {"ahead, centred", {0, 0, 100}, 10, {287, 215, 66, 50}},
      {"camera inside", {0, 0, 2}, 10, {-65536, -65536, 131072, 131072}},
      {"nearest depth exactly 4", {0, 0, -6}, 10, {0, 0, 0, 0}},
      {"wholly nearer than 4", {50, 50, 1}, 2, {0, 0, 0, 0}},
      // Horizontally the far tangent point lies nearer than 4: the chord at depth 4 bounds
      // that side; vertically the camera is inside the outline.
      {"crossing the near limit", {30, 0, 5}, 5, {1253, -65536, 1859, 131072}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(light_scissor_rect(kIdentity, kIdentity, 640, 480, c.centre, c.radius), c.rect) << c.what;
  }
}

TEST(LightScissorRect, SmallFarSphereCoversAFewPixelsAroundItsCentre) {
  std::array<float, 16> view = kIdentity;
  view[12] = 100;  // moves every point 100 to the right
  std::array<float, 16> projection{};
  projection[0] = 2;
  projection[5] = 2;
  const LightScissorRect rect = light_scissor_rect(view, projection, 640, 480, {0, -50, 1000}, 1);
  // Centre: (0.1 × 2 × 0.5 + 0.5) × 640 = 384 and (-0.05 × 2 × 0.5 + 0.5) × 480 = 216.
  EXPECT_GE(rect.x, 382);
  EXPECT_LE(rect.x, 383);
  EXPECT_GE(rect.x + rect.width, 385);
  EXPECT_LE(rect.x + rect.width, 386);
  EXPECT_GE(rect.y, 214);
  EXPECT_LE(rect.y + rect.height, 218);
}

}  // namespace
}  // namespace vb
