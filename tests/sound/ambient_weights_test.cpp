#include "sound/ambient_weights.h"

#include <gtest/gtest.h>

#include "ambient_fixture.h"

namespace vb {
namespace {

using test::ambient_box;
using test::area_field;

constexpr float kFinalScale = 3.5321271e-08f;
constexpr float kSide = 0.968583f * 0.968583f;    // an ear's direction squared, across
constexpr float kFront = 0.24869f * 0.24869f;     // and forward

// The listener at the origin, at zero angles (right +x, forward +y).
const SoundListener kListener = listener_from_view({0, 8, 0}, 0, 0, 0);

AmbientSums sums_of(const std::vector<MapObject>& objects) {
  const MapBoxTree tree = test::box_tree(objects);
  AmbientSums sums{};
  accumulate_ambient_sound_weights(tree, 0, objects, kListener, sums);
  return sums;
}

TEST(AmbientWeights, TheAreaFieldMarksAreasZeroToSeven) {
  struct Case {
    std::int32_t field;
    std::optional<std::uint32_t> area;
  };
  for (const Case& c : {Case{-257, std::nullopt}, Case{-256, 0u}, Case{-249, 7u}, Case{-248, std::nullopt},
                        Case{0, std::nullopt}}) {
    EXPECT_EQ(map_box_ambient_area(ambient_box({0, 0, 0}, {2, 2, 2}, c.field)), c.area) << c.field;
  }
}

TEST(AmbientWeights, ABoxOnTheRightIsHeardMostlyOnTheRight) {
  const AmbientSums sums = sums_of({ambient_box({100, -100, -100}, {300, 100, 100}, area_field(2))});
  // Left ear: only the forward term, over the half of the box at or beyond the listener's y.
  EXPECT_NEAR(sums[4], 200.0f * 200.0f * kFront * 100.0f, 1.0f);
  // Right ear: the whole box across, and the same forward part.
  EXPECT_NEAR(sums[5], 200.0f * 200.0f * kSide * 200.0f + 200.0f * 200.0f * kFront * 100.0f, 4.0f);
  for (std::size_t i = 0; i < sums.size(); ++i) {
    if (i != 4 && i != 5) {
      EXPECT_EQ(sums[i], 0.0f) << i;
    }
  }
  const auto weights = ambient_weights(sums);
  EXPECT_NEAR(weights[2].left, 0.00874f, 1e-5);
  EXPECT_NEAR(weights[2].right, 0.2738f, 1e-4);
}

TEST(AmbientWeights, SmallBoxesCountAsIfTheyWere144UnitsWide) {
  const AmbientSums small = sums_of({ambient_box({0, -5, -5}, {10, 5, 5}, area_field(0))});
  const AmbientSums large = sums_of({ambient_box({0, -72, -72}, {144, 72, 72}, area_field(0))});
  EXPECT_NEAR(small[1] / large[1], 1.0f, 1e-5);
  EXPECT_NEAR(small[0] / large[0], 1.0f, 1e-5);
}

TEST(AmbientWeights, OnlyTheCubeAroundTheListenerCounts) {
  // A box filling the cube gives 8 before the clamp; another one beyond the cube, one that
  // only touches it and one whose field marks no area add nothing.
  const AmbientSums sums = sums_of({ambient_box({-1000, -1000, -1000}, {1000, 1000, 1000}, area_field(0)),
                                    ambient_box({400, 0, 0}, {500, 100, 100}, area_field(1)),
                                    ambient_box({384, 0, 0}, {500, 100, 100}, area_field(1)),
                                    ambient_box({0, 0, 0}, {100, 100, 100}, -257)});
  EXPECT_NEAR(sums[0] * kFinalScale, 8.0f, 1e-4);
  EXPECT_NEAR(sums[1] * kFinalScale, 8.0f, 1e-4);
  for (std::size_t i = 2; i < sums.size(); ++i) EXPECT_EQ(sums[i], 0.0f) << i;
  const auto weights = ambient_weights(sums);
  EXPECT_EQ(weights[0], (VolumePair{1, 1}));
  for (std::size_t k = 1; k < kAmbientAreaCount; ++k) EXPECT_EQ(weights[k], (VolumePair{0, 0}));

  EXPECT_EQ(ambient_weights(sums_of({ambient_box({1000, 0, 0}, {1100, 100, 100}, area_field(3))})),
            (std::array<VolumePair, kAmbientAreaCount>{}));
}

TEST(AmbientWeights, TheAreasOfASideShareAtMostOne) {
  AmbientSums sums{};
  sums[0] = 0.8f / kFinalScale;
  sums[2] = 0.6f / kFinalScale;
  sums[1] = 0.3f / kFinalScale;
  sums[5] = 0.2f / kFinalScale;
  const auto weights = ambient_weights(sums);
  EXPECT_NEAR(weights[0].left, 0.8f / 1.4f, 1e-6);
  EXPECT_NEAR(weights[1].left, 0.6f / 1.4f, 1e-6);
  EXPECT_NEAR(weights[0].right, 0.3f, 1e-6);
  EXPECT_NEAR(weights[2].right, 0.2f, 1e-6);
}

}  // namespace
}  // namespace vb
