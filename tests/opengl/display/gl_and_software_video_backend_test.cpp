/*
 * Creates the combined OpenGL and software video backend, which opens two windows at the
 * configured size, draws a frame through it, reads a screenshot back and destroys it again. Open
 * windows are counted before and after, so the test also checks that destroying the backend closes
 * both.
 */
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "data/log_lines.h"
#include "opengl/gl_and_software_video_backend.h"
#include "opengl/display/gl_test_window.h"
#include "support/bmp_writer.h"
#include "support/font_writer.h"

namespace vb {
namespace {

using test::kept_lines;
using test::pixel_at;
using test::rgb_of;
using test::Rgba;

// The windows SDL has open (window ids count up from 1 over the whole process).
int open_window_count() {
  // Probes ids up to 4095, because ids keep counting up across the whole process.
  int count = 0;
  for (Uint32 id = 1; id < 4096; ++id) count += SDL_GetWindowFromID(id) != nullptr ? 1 : 0;
  return count;
}

TEST(GlAndSoftwareBackend, OpensTwoWindowsDrawsThroughBothAndClosesThemAgain) {
  // Without a video driver the test is skipped rather than failed.
  if (!test::start_gl_test_video()) GTEST_SKIP() << "no video driver can be started here";
  test::GameDirectoryBuilder game;
  game.loose("MENU_W.BMP", test::as_text(test::rgba_bmp_file(8, 8, test::solid_pixels(8, 8, {0, 200, 0, 255}))));
  game.loose("ZFONT.DAT", test::as_text(test::font_glyph_records({{0, 0, 0, 0, 0, 0, 0, 4}})));
  auto settings = std::make_shared<SharedSettings>();
  {
    // The exclusive borrow ends with this block, before the backend reads the settings.
    auto write = settings->borrow_exclusive();
    write->r_fullscreen = false;
    write->r_screen_width = 640;
    write->r_screen_height = 480;
    write->r_software_mode_num_threads = 2;
  }
  test::TestGameData data(game);
  const int windows_before = open_window_count();
  VideoBackend backend;
  {
    test::CapturedStderr notes;
    backend = create_gl_and_software_video_backend(settings, data.loader, data.log);
  }
  // On failure, the last log line says why.
  ASSERT_TRUE(backend.valid) << (kept_lines(*data.log).empty() ? "" : kept_lines(*data.log).back());
  EXPECT_EQ(open_window_count(), windows_before + 2);
  // One line per window.
  EXPECT_EQ(std::ranges::count(kept_lines(*data.log), "Creating a window with size 640x480."), 2);

  backend.window->clear(RgbaColour{0, 0, 255, 255});
  backend.world_renderer->draw(FrameDescription{});
  const RgbaImage shot = backend.window->take_screenshot();
  ASSERT_EQ(shot.width, 640u);
  // The world renderer's draw replaces the blue clear colour.
  EXPECT_EQ(rgb_of(pixel_at(shot, 5, 400)), (Rgba{32, 16, 8, 0}));  // the OpenGL world without a map
  backend.window->present();

  destroy_video_backend(backend);
  EXPECT_EQ(open_window_count(), windows_before);
}

}  // namespace
}  // namespace vb
