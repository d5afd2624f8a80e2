/*
 * Tests create_gl_video_backend over a synthetic game directory that holds a loading picture, a
 * 256 x 256 picture and a one-glyph font. SetUp asks for a 640 x 480 window with an out-of-range
 * gamma, and each test may change the settings further before calling create. create builds a
 * fresh loader and log and captures anything the back end writes to stderr while it starts. The
 * tests cover which objects are built, what is logged, and how one frame draws in the host's
 * order. They also cover the SSAA wrapper, the llvmpipe anisotropy rule, destroying and creating
 * again, and a window SDL refuses.
 */
#include "opengl/gl_video_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "data/log_lines.h"
#include "game_files/bmp_writer.h"
#include "game_files/font_writer.h"
#include "opengl/display/gl_test_window.h"
#include "opengl/gl_antialiasing.h"
#include "opengl/gl_hud_icon_drawer.h"
#include "opengl/gl_picture_drawer.h"
#include "opengl/gl_text_printer.h"
#include "opengl/gl_video_frame_drawer.h"
#include "opengl/gl_world_renderer.h"

namespace vb {
namespace {

using test::kept_lines;
using test::pixel_at;
using test::rgb_of;
using test::Rgba;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class GlBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a video driver no test here can run.
    if (!test::start_gl_test_video()) GTEST_SKIP() << "no video driver can be started here";
    game.loose("MENU_W.BMP", test::as_text(test::rgba_bmp_file(8, 8, test::solid_pixels(8, 8, {0, 200, 0, 255}))));
    // All white, the colour OneFrameOfTheHostsDrawingOrder expects of the HUD cell.
    game.loose("PANEL.BMP",
               test::as_text(test::rgba_bmp_file(256, 256, test::solid_pixels(256, 256, {255, 255, 255, 255}))));
    // Glyph 0 is blank and 4 wide; glyph 1 is a solid 7 x 7 block, 7 wide.
    game.loose("ZFONT.DAT", test::as_text(test::font_glyph_records(
                                {{0, 0, 0, 0, 0, 0, 0, 4}, {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 7}})));
    game.loose("ZFONT.TAB", test::as_text(test::font_table_file({{'A', 1}})));
    auto write = settings->borrow_exclusive();
    write->r_fullscreen = false;
    write->r_screen_width = 640;
    write->r_screen_height = 480;
    // Out of range on purpose; the back end is expected to correct it to 2.0.
    write->r_gamma = 9.0f;
  }

  VideoBackend create() {
    // A new loader and log for each call, so a second create starts with no earlier lines.
    data = std::make_unique<test::TestGameData>(game);
    // Whatever the shader build writes to stderr ends up in shader_notes; a clean build writes
    // nothing.
    test::CapturedStderr notes;
    VideoBackend backend = create_gl_video_backend(settings, data->loader, data->log);
    shader_notes = notes.take();
    return backend;
  }

  test::GameDirectoryBuilder game;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  std::unique_ptr<test::TestGameData> data;
  std::string shader_notes;
};

// llvmpipe stalls for minutes on sliver triangles under anisotropic filtering: the back end says
// once that it is off there, and the world's textures take none, whatever the setting holds.
TEST_F(GlBackend, TurnsAnisotropicFilteringOffOnLlvmpipeWithOneLine) {
  settings->borrow_exclusive()->r_texture_anisotropy = 16;
  VideoBackend backend = create();
  ASSERT_TRUE(backend.valid) << (kept_lines(*data->log).empty() ? "" : kept_lines(*data->log).back());
  const std::vector<std::string> lines = kept_lines(*data->log);
  const auto renderer =
      std::ranges::find_if(lines, [](const std::string& line) { return line.starts_with(" renderer: "); });
  ASSERT_NE(renderer, lines.end());
  // The rule only applies on llvmpipe, so the test is skipped on any other renderer.
  if (renderer->find("llvmpipe") == std::string::npos) GTEST_SKIP() << "not llvmpipe:" << *renderer;
  EXPECT_EQ(std::ranges::count(lines, "Anisotropic filtering is turned off: llvmpipe stalls on it."), 1);
  ASSERT_NE(dynamic_cast<GlWorldRenderer*>(backend.world_renderer.get()), nullptr);
  // The world renderer takes no anisotropy, while the setting keeps the 16 that was asked for.
  EXPECT_EQ(dynamic_cast<GlWorldRenderer&>(*backend.world_renderer).anisotropy_limit, 1u);
  EXPECT_EQ(settings->borrow()->r_texture_anisotropy, 16u);
}

TEST_F(GlBackend, CreatesTheSixGlObjectsForTheSizedWindowAndLogsTheDriver) {
  VideoBackend backend = create();
  ASSERT_TRUE(backend.valid) << (kept_lines(*data->log).empty() ? "" : kept_lines(*data->log).back());
  EXPECT_THAT(shader_notes, IsEmpty());
  const std::vector<std::string> lines = kept_lines(*data->log);
  EXPECT_THAT(lines, Contains("Creating a window with size 640x480."));
  const auto configuration = std::ranges::find(lines, "OpenGL configuration:");
  // Three lines must follow the header line for the checks below.
  ASSERT_LE(configuration + 3, lines.end());
  EXPECT_THAT(configuration[1], StartsWith(" vendor: "));
  EXPECT_THAT(configuration[2], StartsWith(" renderer: "));
  EXPECT_THAT(configuration[3], StartsWith(" version: "));

  EXPECT_EQ(backend.window->get_size(), (PixelSize{640, 480}));
  EXPECT_EQ(settings->borrow()->r_gamma, 2.0f);
  EXPECT_NE(dynamic_cast<GlPictureDrawer*>(backend.pictures.get()), nullptr);
  ASSERT_NE(dynamic_cast<GlHudIconDrawer*>(backend.hud_icons.get()), nullptr);
  // The HUD takes a scale of 1 and the window's width.
  EXPECT_EQ(backend.hud_icons->data.hud_scale, 1u);
  EXPECT_EQ(backend.hud_icons->data.window_width, 640u);
  EXPECT_NE(dynamic_cast<GlTextPrinter*>(backend.text_printer.get()), nullptr);
  EXPECT_NE(dynamic_cast<GlWorldRenderer*>(backend.world_renderer.get()), nullptr);
  EXPECT_NE(dynamic_cast<GlVideoFrameDrawer*>(backend.video_frames.get()), nullptr);
  // The loading picture was loaded on the way.
  EXPECT_EQ(backend.pictures->get_picture_size(copy_upper_file_name("MENU_W.BMP")), (PixelSize{8, 8}));
}

TEST_F(GlBackend, OneFrameOfTheHostsDrawingOrder) {
  VideoBackend backend = create();
  ASSERT_TRUE(backend.valid);
  const ShortFileName menu = copy_upper_file_name("MENU_W.BMP");
  // An empty frame description has no map, so the world draws its plain fill.
  backend.world_renderer->draw(FrameDescription{});
  // The 8 x 8 picture at scale 2 covers x 100..115 and y 100..115.
  backend.pictures->draw_picture(menu, 100, 100, 2.0f);
  backend.hud_icons->queue_icon(300, 0, 0);
  backend.hud_icons->flush();
  // Drawn after the picture, so its red ink at (111, 105) covers the green.
  backend.text_printer->queue_text(110, 102, "A", TextStyle{.scale = 1, .foreground_color = {255, 0, 0, 255}});
  backend.text_printer->flush();

  const RgbaImage shot = backend.window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(shot, 5, 400)), (Rgba{32, 16, 8, 0}));       // the world: no map yet
  EXPECT_EQ(rgb_of(pixel_at(shot, 101, 101)), (Rgba{0, 200, 0, 0}));     // the picture
  EXPECT_EQ(rgb_of(pixel_at(shot, 111, 105)), (Rgba{255, 0, 0, 0}));     // text above it
  EXPECT_EQ(rgb_of(pixel_at(shot, 316, 16)), (Rgba{255, 255, 255, 0}));  // the HUD cell
}

TEST_F(GlBackend, TheAntialiasingSettingChoosesTheWrapper) {
  settings->borrow_exclusive()->r_antialiasing_method = AntialiasingMethod::ssaa;
  VideoBackend backend = create();
  ASSERT_TRUE(backend.valid);
  const auto* wrapper = dynamic_cast<GlSsaaWorldRenderer*>(backend.world_renderer.get());
  ASSERT_NE(wrapper, nullptr);
  // SSAA renders the world at twice the window's size in each dimension: 640 x 480 becomes 1280 x
  // 960.
  EXPECT_EQ(dynamic_cast<const GlWorldRenderer&>(wrapper->inner()).viewport_size, (PixelSize{1280, 960}));
}

TEST_F(GlBackend, DestroyingReleasesEverythingAndAnotherBackEndCanFollow) {
  {
    VideoBackend backend = create();
    ASSERT_TRUE(backend.valid);
    // A copy kept so the test can count the owners that remain after destruction.
    WindowHandle window = backend.window;
    destroy_video_backend(backend);
    EXPECT_FALSE(backend.valid);
    // After destruction, only this copy still owns the window.
    EXPECT_EQ(window.use_count(), 1);  // the video frame drawer has let go of it
  }
  // The first window's last handle goes when the block ends, before the second back end is
  // created.
  VideoBackend again = create();
  EXPECT_TRUE(again.valid);
}

TEST_F(GlBackend, AWindowSdlCannotCreateIsAFailedBackEnd) {
  settings->borrow_exclusive()->r_fullscreen = true;
  // A fullscreen size that is far too large, so that SDL may refuse the window.
  settings->borrow_exclusive()->r_screen_width = 100000;
  settings->borrow_exclusive()->r_screen_height = 100000;
  VideoBackend backend = create();
  // Some drivers accept any size, and then the test has nothing to check.
  if (backend.valid) GTEST_SKIP() << "this video driver opens a window of any size";
  EXPECT_EQ(kept_lines(*data->log).back(), "Failed to create window!");
}

}  // namespace
}  // namespace vb
