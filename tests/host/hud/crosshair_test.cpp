/*
 * Tests how the crosshair is drawn as text glyphs, its colour and scale, where the aim point
 * projects in the window, and the settings-driven drawing of the view's crosshair. A recording
 * text printer turns each queued text into one string, and the expected strings are built the same
 * way, so whole call lists can be compared.
 */
#include "host/hud/crosshair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

#include "support_video/recording_backend.h"

namespace vb {
namespace {

using ::testing::ElementsAre;

// The text printer records into the shared state, whose calls list each test reads and clears.
struct Printer {
  std::shared_ptr<test::RecordingState> state = std::make_shared<test::RecordingState>();
  std::unique_ptr<TextPrinter> text = test::make_recording_text_printer(state);
};

constexpr TextStyle kStyle{2, {1, 2, 3, 4}, {0, 0, 0, 0}, 0};

// Builds the exact line the recording printer writes for one queue_text call drawn with kStyle.
std::string glyph(int x, int y, const char* text) {
  return "text_printer.queue_text " + std::to_string(x) + " " + std::to_string(y) + " \"" + text +
         "\" 2 1 2 3 4 0 0 0 0 0";
}

TEST(Crosshair, EachKindIsItsListOfGlyphs) {
  Printer p;
  // Glyph offsets are relative to the given centre: kind 3 at (100, 100) puts its vertical bar 16
  // above it.
  draw_crosshair(*p.text, 3, 100, 100, kStyle);
  EXPECT_THAT(p.state->calls, ElementsAre(glyph(102, 90, "-"), glyph(108, 90, "-"), glyph(114, 90, "-"), glyph(100, 84, "I")));

  p.state->calls.clear();
  draw_crosshair(*p.text, 1, 0, 0, kStyle);
  EXPECT_THAT(p.state->calls, ElementsAre(glyph(-16, -10, "-"), glyph(-10, -6, "."), glyph(-8, -6, "."), glyph(8, -10, "-"),
                                          glyph(14, -6, "."), glyph(16, -6, "."), glyph(0, -22, "I"), glyph(0, 2, "I")));

  p.state->calls.clear();
  draw_crosshair(*p.text, 2, 0, 0, kStyle);
  ASSERT_EQ(p.state->calls.size(), 16u);
  EXPECT_EQ(p.state->calls.front(), glyph(-42, -10, "-"));
  EXPECT_EQ(p.state->calls.back(), glyph(0, 14, "."));

  p.state->calls.clear();
  // Kinds outside 1..3 queue nothing.
  for (const std::uint8_t none : {0, 4, 255}) draw_crosshair(*p.text, none, 0, 0, kStyle);
  EXPECT_TRUE(p.state->calls.empty());
}

TEST(Crosshair, TheColourTellsWhatTheAimMeets) {
  // Only kinds 1 to 3 have a colour, and all three share alpha 144.
  EXPECT_FALSE(crosshair_colour(0));
  EXPECT_EQ(crosshair_colour(1), (RgbaColour{128, 255, 128, 144}));
  EXPECT_EQ(crosshair_colour(2), (RgbaColour{255, 255, 128, 144}));
  EXPECT_EQ(crosshair_colour(3), (RgbaColour{255, 128, 128, 144}));
  EXPECT_FALSE(crosshair_colour(4));
}

TEST(Crosshair, ScaleFollowsTheSmallerRatioTo640By480) {
  // 1920/640 = 3 and 1080/480 = 2.25, so the smaller ratio gives 2. For 2560 x 1440 the ratios 4
  // and 3 give 3. A width of 639 is under one ratio yet still gives scale 1.
  EXPECT_EQ(crosshair_scale({1920, 1080}), 2u);
  EXPECT_EQ(crosshair_scale({640, 480}), 1u);
  EXPECT_EQ(crosshair_scale({639, 2000}), 1u);
  EXPECT_EQ(crosshair_scale({2560, 1440}), 3u);
}

// A quarter turn of horizontal view at yaw 0 from the origin: looking along +y.
CrosshairAim aim_at(Vec3 target, float yaw = 0, float pitch = 0) {
  // Eye at the origin, a field of view of pi/2 and aim kind 1.
  return CrosshairAim{{0, 0, 0}, yaw, pitch, std::numbers::pi_v<float> / 2, target, 1};
}

TEST(CrosshairPosition, ProjectsTheAimPointAsTheWorldViewShowsIt) {
  const PixelSize window{640, 480};
  EXPECT_EQ(crosshair_position(window, false, aim_at({0, 100, 0})), (ScreenPoint{320, 240}));
  // Half way to the right edge; up is -z, with square pixels.
  const ScreenPoint right = crosshair_position(window, false, aim_at({50, 100, 0}));
  // With a 90-degree view the half-width of 320 pixels spans tan 45° = 1. So x = 50 at depth 100
  // lands at 320 + 0.5 × 320 = 480.
  EXPECT_NEAR(right.x, 480, 1);
  EXPECT_EQ(right.y, 240);
  const ScreenPoint up = crosshair_position(window, false, aim_at({0, 100, -30}));
  EXPECT_EQ(up.x, 320);
  // z = -30 at depth 100 is 0.3 of the horizontal focal length, 96 pixels. y grows by that much,
  // so screen y counts upward.
  EXPECT_NEAR(up.y, 240 + 320 * 0.3, 1);
  // Turned a quarter to the left the view looks along -x with +y on its right.
  const ScreenPoint turned = crosshair_position(window, false, aim_at({-100, 50, 0}, std::numbers::pi_v<float> / 2));
  // At yaw pi/2 the point (-100, 50) lies 100 ahead and 50 to the right, so x = 480 again.
  EXPECT_NEAR(turned.x, 480, 1);
  EXPECT_NEAR(turned.y, 240, 1);
  // Looking down a little, a point straight along the view is at the centre.
  const float pitch = 0.3f;
  const ScreenPoint down =
      crosshair_position(window, false, aim_at({0, 100 * std::cos(pitch), 100 * std::sin(pitch)}, 0, pitch));
  EXPECT_NEAR(down.x, 320, 1);
  EXPECT_NEAR(down.y, 240, 1);
}

TEST(CrosshairPosition, FixedOrBehindTheEyeGivesTheCentre) {
  EXPECT_EQ(crosshair_position({640, 480}, true, aim_at({50, 100, 0})), (ScreenPoint{320, 240}));
  // 641 x 481 still gives (320, 240), because halving is integral. A point behind the eye, or at
  // zero depth, falls back to the centre.
  EXPECT_EQ(crosshair_position({641, 481}, false, aim_at({50, -100, 0})), (ScreenPoint{320, 240}));
  EXPECT_EQ(crosshair_position({640, 480}, false, aim_at({50, 0, 0})), (ScreenPoint{320, 240}));
}

TEST(ViewCrosshair, DrawsTheChosenKindInTheAimsColour) {
  Printer p;
  SharedSettings settings;
  settings.borrow_exclusive()->r_crosshair_kind = CrosshairKind::l_shaped;
  // Scale 2 from 1080/480. The four glyphs match kind 3's layout, with the bar 8 per scale unit
  // above centre: 540 - 16 = 524. The colour is aim kind 1's green.
  draw_view_crosshair(*p.text, settings, {1920, 1080}, aim_at({0, 100, 0}));
  ASSERT_EQ(p.state->calls.size(), 4u);
  EXPECT_EQ(p.state->calls[3], "text_printer.queue_text 960 524 \"I\" 2 128 255 128 144 0 0 0 0 0");

  p.state->calls.clear();
  settings.borrow_exclusive()->r_fixed_crosshair = true;
  CrosshairAim wall = aim_at({500, 100, 0});
  wall.kind = 2;
  // Fixed crosshair: the off-centre target is ignored and the bar sits at 240 - 8, coloured for
  // kind 2.
  draw_view_crosshair(*p.text, settings, {640, 480}, wall);
  EXPECT_EQ(p.state->calls[3], "text_printer.queue_text 320 232 \"I\" 1 255 255 128 144 0 0 0 0 0");

  p.state->calls.clear();
  wall.kind = 0;  // nothing to aim with
  draw_view_crosshair(*p.text, settings, {640, 480}, wall);
  EXPECT_TRUE(p.state->calls.empty());
  // Drawing gives back its borrow of the settings.
  EXPECT_FALSE(settings.is_borrowed());
}

}  // namespace
}  // namespace vb
