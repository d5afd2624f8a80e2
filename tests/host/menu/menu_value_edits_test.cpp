/*
 * Checks the value-stepping helpers behind menu edits: 35 levels between 0 and 1, eighth and
 * sixteenth steps held inside named bounds, cyclic enumerations, anisotropy and display indices.
 * Each helper gets a current value, and the test compares the exact result, so floats must match
 * bit for bit. Out-of-range, NaN and unknown enum inputs pin down how each helper recovers.
 */
#include "host/menu/menu_value_edits.h"

#include <gtest/gtest.h>

#include <limits>

namespace vb {
namespace {

TEST(MenuValueEdits, LevelStepsOf35) {
  struct Case {
    float from;
    float up;
    float down;
  };
  // Each case gives a start value and the expected results one step up and one step down. 0.5 is
  // 17.5/35, so it goes up to 18.5/35 and down to 16.5/35. Values below range and NaN step like 0,
  // and values above range step like 1.0.
  for (const Case& c : {Case{1.0f, 1.0f, 33.5f / 35.0f}, Case{0.0f, 1.5f / 35.0f, 0.0f},
                        Case{0.5f / 35.0f, 1.5f / 35.0f, 0.0f}, Case{0.5f, 18.5f / 35.0f, 16.5f / 35.0f},
                        Case{-3.0f, 1.5f / 35.0f, 0.0f}, Case{7.0f, 1.0f, 33.5f / 35.0f},
                        Case{std::numeric_limits<float>::quiet_NaN(), 1.5f / 35.0f, 0.0f}}) {
    EXPECT_EQ(level_up(c.from), c.up) << c.from;
    EXPECT_EQ(level_down(c.from), c.down) << c.from;
  }
  // Stepping up from 0 reaches the top in 35 steps; as many down come back to 0.
  float v = 0;
  for (int i = 0; i < 34; ++i) v = level_up(v);
  // The step before the top is 34.5/35, so the top itself is exactly 1.0 and not a half-step
  // value.
  EXPECT_EQ(v, 34.5f / 35.0f);
  v = level_up(v);
  EXPECT_EQ(v, 1.0f);
  for (int i = 0; i < 35; ++i) v = level_down(v);
  EXPECT_EQ(v, 0.0f);
  // 1.0 counts as index 34, the last of 35, and 0.5 as index 17.
  EXPECT_EQ(level_index(1.0f), 34u);
  EXPECT_EQ(level_index(0.5f), 17u);
}

TEST(MenuValueEdits, EighthsAndSixteenthsStayInTheirBounds) {
  // A value already at a bound stays put, and an off-grid value moves to an eighth: 1.06 goes up
  // to 1.125 and down to 0.875.
  EXPECT_EQ(eighth_up(2.0f, kGammaHighest), 2.0f);
  EXPECT_EQ(eighth_up(1.0f, kGammaHighest), 1.125f);
  EXPECT_EQ(eighth_up(1.06f, kGammaHighest), 1.125f);  // to the next eighth
  EXPECT_EQ(eighth_down(0.3f, kGammaLowest), 0.25f);
  EXPECT_EQ(eighth_down(1.06f, kGammaLowest), 0.875f);
  EXPECT_EQ(eighth_up(2.5f, kBrightnessHighest), 2.5f);
  EXPECT_EQ(eighth_down(0.5f, kBrightnessLowest), 0.5f);
  // The sixteenth steps have fixed ends: 0.9375 does not rise and 0.0625 does not fall.
  EXPECT_EQ(sixteenth_up(0.5f), 0.5625f);
  EXPECT_EQ(sixteenth_up(0.9375f), 0.9375f);
  EXPECT_EQ(sixteenth_down(0.0625f), 0.0625f);
  EXPECT_EQ(sixteenth_down(0.5f), 0.4375f);
}

TEST(MenuValueEdits, EnumerationsStepRoundAndUnknownValuesBecomeNone) {
  EXPECT_EQ(antialiasing_forward(AntialiasingMethod::none), AntialiasingMethod::ssaa);
  EXPECT_EQ(antialiasing_forward(AntialiasingMethod::ssaa), AntialiasingMethod::fxaa);
  EXPECT_EQ(antialiasing_forward(AntialiasingMethod::fxaa), AntialiasingMethod::none);
  EXPECT_EQ(antialiasing_backward(AntialiasingMethod::none), AntialiasingMethod::fxaa);
  EXPECT_EQ(antialiasing_backward(AntialiasingMethod::fxaa), AntialiasingMethod::ssaa);
  EXPECT_EQ(antialiasing_backward(AntialiasingMethod::ssaa), AntialiasingMethod::none);
  // 3 is outside the enumeration, and it resets to none in either direction instead of stepping.
  EXPECT_EQ(antialiasing_forward(static_cast<AntialiasingMethod>(3)), AntialiasingMethod::none);
  EXPECT_EQ(antialiasing_backward(static_cast<AntialiasingMethod>(3)), AntialiasingMethod::none);

  // kind carries across both loops, so the backward loop starts from none, where the forward round
  // ended.
  CrosshairKind kind = CrosshairKind::none;
  for (const CrosshairKind next : {CrosshairKind::cross_small, CrosshairKind::cross_large, CrosshairKind::l_shaped,
                                   CrosshairKind::none}) {
    kind = crosshair_forward(kind);
    EXPECT_EQ(kind, next);
  }
  for (const CrosshairKind next : {CrosshairKind::l_shaped, CrosshairKind::cross_large, CrosshairKind::cross_small,
                                   CrosshairKind::none}) {
    kind = crosshair_backward(kind);
    EXPECT_EQ(kind, next);
  }
  EXPECT_EQ(crosshair_forward(static_cast<CrosshairKind>(9)), CrosshairKind::none);

  // Only opengl switches to software; every other mode, random included, goes to opengl.
  EXPECT_EQ(switch_render_mode(RenderMode::opengl), RenderMode::software);
  for (const RenderMode other : {RenderMode::random, RenderMode::software, RenderMode::opengl_and_software}) {
    EXPECT_EQ(switch_render_mode(other), RenderMode::opengl);
  }
  EXPECT_EQ(toggle_hud_position(HudPosition::bottom), HudPosition::top);
  EXPECT_EQ(toggle_hud_position(HudPosition::top), HudPosition::bottom);
}

TEST(MenuValueEdits, AnisotropyAndDisplayIndex) {
  EXPECT_EQ(anisotropy_up(15), 16u);
  EXPECT_EQ(anisotropy_up(16), 16u);
  EXPECT_EQ(anisotropy_down(0), 0u);
  // 100 is above the cap of 16, yet it steps down only to 99, so stepping down does not clamp to
  // 16.
  EXPECT_EQ(anisotropy_down(100), 99u);
  // Indices wrap within the count. An index far past the end wraps to 0 going up but only
  // decrements going down (5 to 4), and a count of 0 gives no index.
  EXPECT_EQ(display_index_up(0, 2), 1u);
  EXPECT_EQ(display_index_up(1, 2), 0u);
  EXPECT_EQ(display_index_up(0xFFFFFFFFu, 2), 0u);
  EXPECT_EQ(display_index_down(0, 2), 1u);
  EXPECT_EQ(display_index_down(5, 2), 4u);
  EXPECT_EQ(display_index_up(0, 0), std::nullopt);
  EXPECT_EQ(display_index_down(0, 0), std::nullopt);
}

}  // namespace
}  // namespace vb
