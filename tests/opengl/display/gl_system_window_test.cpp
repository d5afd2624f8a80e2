/*
 * Tests GlSystemWindow on a real window. They check that a screenshot holds the drawable size with
 * its bottom row first, and that gl_state_clear turns off every test and blending and turns writes
 * back on. They also check that present applies a changed gamma, written back corrected into the
 * shared settings, and a changed vsync. Each test opens its own window and is skipped when none
 * can be opened.
 */
#include "opengl/gl_system_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "opengl/display/gl_test_window.h"
#include "opengl/gl_state.h"

namespace vb {
namespace {

using test::pixel_at;
using test::rgb_of;
using test::Rgba;

TEST(GlSystemWindow, AScreenshotHoldsTheDrawableSizeWithTheBottomRowFirst) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{640, 480});
  EXPECT_EQ(window->get_size(), (PixelSize{640, 480}));
  // Starting from the clear state keeps any state left over from elsewhere from confining the
  // first clear.
  apply_gl_state(gl_state_clear);
  window->clear(RgbaColour{255, 0, 0, 255});
  // Scissors the next clear to the bottom row, a 640 x 1 strip.
  apply_gl_state(GlState{.depth_write = true, .scissor = true, .scissor_rect = {0, 0, 640, 1}});
  window->clear(RgbaColour{0, 0, 255, 255});  // the scissor test in force confines the clear
  // Restores the clear state so the screenshot is not affected by the scissor.
  apply_gl_state(gl_state_clear);

  const RgbaImage shot = window->take_screenshot();
  ASSERT_EQ(shot.width, 640u);
  ASSERT_EQ(shot.height, 480u);
  // Four bytes per pixel over the whole drawable.
  ASSERT_EQ(shot.pixels.size(), 4u * 640u * 480u);
  // The blue strip in image row 0 shows that the first row is the window's bottom row.
  EXPECT_EQ(rgb_of(pixel_at(shot, 0, 0)), (Rgba{0, 0, 255, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 639, 0)), (Rgba{0, 0, 255, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 0, 1)), (Rgba{255, 0, 0, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 639, 479)), (Rgba{255, 0, 0, 0}));
}

TEST(GlSystemWindow, ClearStateLeavesEveryTestAndBlendingOffAndWritesOn) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 64});
  const auto is_enabled = reinterpret_cast<PFNGLISENABLEDPROC>(SDL_GL_GetProcAddress("glIsEnabled"));
  ASSERT_NE(is_enabled, nullptr);
  // Every capability is turned on and colour writes are turned off, so that the clear state has
  // something to undo.
  apply_gl_state(GlState{.colour_write = false,
                         .depth_test = true,
                         .depth_func = GL_LESS,
                         .cull = true,
                         .cull_face = GL_BACK,
                         .blend = true,
                         .blend_src = GL_ONE,
                         .blend_dst = GL_ONE,
                         .scissor = true,
                         .scissor_rect = {1, 1, 2, 2}});
  apply_gl_state(gl_state_clear);
  for (const GLenum capability : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST}) {
    EXPECT_EQ(is_enabled(capability), GL_FALSE) << capability;
  }
  window->clear(RgbaColour{10, 20, 30, 255});
  // The clear colour at a corner outside the old scissor rect shows that colour writes are back on
  // and the scissor no longer applies.
  EXPECT_EQ(rgb_of(pixel_at(window->take_screenshot(), 63, 63)), (Rgba{10, 20, 30, 0}));
}

TEST(GlSystemWindow, PresentAppliesAChangedGammaOnceAndCorrectsTheSetting) {
  auto settings = std::make_shared<SharedSettings>();
  settings->borrow_exclusive()->r_gamma = 3.0f;
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 64}, settings);
  // The window applies the corrected value from the start.
  EXPECT_EQ(window->applied_gamma(), 2.0f);
  EXPECT_EQ(settings->borrow()->r_gamma, 2.0f);

  settings->borrow_exclusive()->r_gamma = 1.5f;
  window->present();
  EXPECT_EQ(window->applied_gamma(), 1.5f);
  // NaN falls back to 1.0, and that value is written back into the settings.
  settings->borrow_exclusive()->r_gamma = std::nanf("");
  window->present();
  EXPECT_EQ(window->applied_gamma(), 1.0f);
  EXPECT_EQ(settings->borrow()->r_gamma, 1.0f);
  settings->borrow_exclusive()->r_gamma = 0.1f;
  window->present();
  // 0.1 is raised to 0.25, both in the settings and in what the window applies.
  EXPECT_EQ(settings->borrow()->r_gamma, 0.25f);
  EXPECT_EQ(window->applied_gamma(), 0.25f);
}

TEST(GlSystemWindow, PresentFollowsAChangedVsync) {
  auto settings = std::make_shared<SharedSettings>();
  settings->borrow_exclusive()->r_vsync = false;
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 64}, settings);
  EXPECT_FALSE(window->applied_vsync());
  settings->borrow_exclusive()->r_vsync = true;
  window->present();
  EXPECT_TRUE(window->applied_vsync());
  settings->borrow_exclusive()->r_vsync = false;
  window->present();
  EXPECT_FALSE(window->applied_vsync());
  // SDL's own swap interval agrees with what the window reports.
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
}

}  // namespace
}  // namespace vb
