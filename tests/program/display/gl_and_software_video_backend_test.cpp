#include "program/gl_and_software_video_backend.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "data/log_lines.h"
#include "game_files/bmp_writer.h"
#include "game_files/font_writer.h"
#include "opengl/display/gl_test_window.h"
#include "opengl/gl_api.h"
#include "opengl/gl_video_backend.h"
#include "software/room_scene.h"
#include "software/software_video_backend.h"
#include "support_video/world_frame_drawing.h"

namespace vb {
namespace {

using test::kBlack;
using test::kBlue;
using test::kept_lines;
using test::kGreen;
using test::kRed;
using test::kWhite;
using test::kYellow;
using test::pixel_at;
using test::rgb_of;
using test::Rgba;

// The ids of the windows SDL has open, ascending (ids count up from 1 over the whole process).
std::vector<Uint32> open_window_ids() {
  std::vector<Uint32> ids;
  for (Uint32 id = 1; id < 4096; ++id) {
    if (SDL_GetWindowFromID(id) != nullptr) ids.push_back(id);
  }
  return ids;
}

std::vector<Uint32> ids_opened_since(const std::vector<Uint32>& before) {
  std::vector<Uint32> opened;
  std::ranges::set_difference(open_window_ids(), before, std::back_inserter(opened));
  return opened;
}

// What the window's own context has drawn since its last present, read with that context
// made current (not whichever one the drawing left current).
RgbaImage read_gl_window(SDL_Window* window, SDL_GLContext context, PixelSize size) {
  SDL_GL_MakeCurrent(window, context);
  RgbaImage image{size.width, size.height, std::vector<std::uint8_t>(4 * std::size_t{size.width} * size.height)};
  glReadPixels(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  return image;
}

// The software window's surface pixel at (x, y), y counted from the bottom row.
Rgba surface_pixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + (surface->h - 1 - y) * surface->pitch;
  Uint32 value = 0;
  std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  Rgba colour{};
  SDL_GetRGB(value, surface->format, &colour[0], &colour[1], &colour[2]);
  return colour;
}

class GlAndSoftwareBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::start_gl_test_video()) GTEST_SKIP() << "no video driver can be started here";
    game.loose("MENU_W.BMP", test::as_text(test::rgba_bmp_file(8, 8, test::solid_pixels(8, 8, {0, 200, 0, 255}))));
    game.loose("ZFONT.DAT", test::as_text(test::font_glyph_records({{0, 0, 0, 0, 0, 0, 0, 4}})));
    game.loose("QUAD.BMP", test::as_text(test::quadrant_picture()));
    auto write = settings->borrow_exclusive();
    write->r_fullscreen = false;
    write->r_screen_width = 640;
    write->r_screen_height = 480;
    write->r_software_mode_num_threads = 2;
    write->r_gui_texture_nearest_filter = true;
  }

  void TearDown() override { destroy_video_backend(backend); }

  VideoBackend create_pair() {
    test::CapturedStderr notes;
    return create_gl_and_software_video_backend(settings, data().loader, data().log);
  }

  test::TestGameData& data() {
    if (!data_) data_.emplace(game);
    return *data_;
  }

  test::GameDirectoryBuilder game;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  VideoBackend backend;
  const ShortFileName quad = copy_upper_file_name("QUAD.BMP");

 private:
  std::optional<test::TestGameData> data_;
};

TEST_F(GlAndSoftwareBackend, OpensTwoWindowsDrawsThroughBothAndClosesThemAgain) {
  const std::size_t windows_before = open_window_ids().size();
  backend = create_pair();
  ASSERT_TRUE(backend.valid) << (kept_lines(*data().log).empty() ? "" : kept_lines(*data().log).back());
  EXPECT_EQ(open_window_ids().size(), windows_before + 2);
  EXPECT_EQ(std::ranges::count(kept_lines(*data().log), "Creating a window with size 640x480."), 2);

  backend.window->clear(RgbaColour{0, 0, 255, 255});
  backend.world_renderer->draw(FrameDescription{});
  const RgbaImage shot = backend.window->take_screenshot();
  ASSERT_EQ(shot.width, 640u);
  EXPECT_EQ(rgb_of(pixel_at(shot, 5, 400)), (Rgba{32, 16, 8, 0}));  // the OpenGL world without a map
  backend.window->present();

  destroy_video_backend(backend);
  EXPECT_EQ(open_window_ids().size(), windows_before);
}

// The software window's surface reaches the screen through SDL's own GL renderer on X11, whose
// context has the window's row length and byte alignment in its unpack state: uploads in that
// context read far past the pictures' pixels.
TEST_F(GlAndSoftwareBackend, OnceBuiltTheOpenGlWindowsOwnContextIsCurrentWithTheDefaultUnpackState) {
  const std::vector<Uint32> before = open_window_ids();
  backend = create_pair();
  ASSERT_TRUE(backend.valid);
  const std::vector<Uint32> opened = ids_opened_since(before);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), SDL_GetWindowFromID(opened[0]));  // the OpenGL window opens first

  const auto get_integer = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
  ASSERT_NE(get_integer, nullptr);
  GLint profile = 0;
  get_integer(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
  const struct {
    GLenum name;
    const char* label;
    GLint value;
  } kDefaults[] = {{GL_UNPACK_ROW_LENGTH, "row length", 0}, {GL_UNPACK_ALIGNMENT, "alignment", 4},
                   {GL_UNPACK_SKIP_ROWS, "skipped rows", 0}, {GL_UNPACK_SKIP_PIXELS, "skipped pixels", 0},
                   {GL_UNPACK_IMAGE_HEIGHT, "image height", 0}, {GL_UNPACK_SKIP_IMAGES, "skipped images", 0}};
  for (const auto& state : kDefaults) {
    GLint value = -1;
    get_integer(state.name, &value);
    EXPECT_EQ(value, state.value) << state.label;
  }

  // The game loads its first picture right after the build (this overflowed under ASan).
  backend.pictures->load_picture(quad, std::nullopt);
  backend.window->clear(RgbaColour{0, 0, 0, 255});
  backend.pictures->draw_picture(quad, 100, 50, 1.0f);
  const RgbaImage shot = backend.window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(shot, 100, 50)), kWhite);
  EXPECT_EQ(rgb_of(pixel_at(shot, 163, 113)), kYellow);
}

TEST_F(GlAndSoftwareBackend, APictureLoadedAfterTheBuildDrawsInBothWindows) {
  const std::vector<Uint32> before = open_window_ids();
  SDL_Window* gl_window = nullptr;
  SDL_GLContext gl_context = nullptr;
  {
    test::CapturedStderr notes;
    // As create_gl_and_software_video_backend builds the pair, noting the OpenGL back end's own
    // context as it is left current by its creation.
    backend = create_combined_video_backend(
        [&] {
          VideoBackend gl = create_gl_video_backend(settings, data().loader, data().log);
          gl_window = SDL_GL_GetCurrentWindow();
          gl_context = SDL_GL_GetCurrentContext();
          return gl;
        },
        [&] { return create_software_video_backend(settings, data().loader, data().log); }, gl_window_activation);
  }
  ASSERT_TRUE(backend.valid);
  const std::vector<Uint32> opened = ids_opened_since(before);
  ASSERT_EQ(opened.size(), 2u);
  ASSERT_EQ(gl_window, SDL_GetWindowFromID(opened[0]));
  SDL_Window* software_window = SDL_GetWindowFromID(opened[1]);

  // A present of the software window leaves SDL's renderer context current, as in every frame.
  backend.window->present();
  backend.pictures->load_picture(quad, std::nullopt);
  backend.window->clear(RgbaColour{0, 0, 0, 255});
  backend.pictures->draw_picture(quad, 100, 50, 2.0f);

  const RgbaImage shot = read_gl_window(gl_window, gl_context, PixelSize{640, 480});
  const struct {
    int x, y;
    Rgba colour;
  } kExpected[] = {{99, 50, kBlack},   {100, 49, kBlack}, {100, 50, kWhite},   {102, 50, kRed},   {163, 113, kRed},
                   {164, 113, kGreen}, {163, 114, kBlue}, {227, 177, kYellow}, {228, 177, kBlack}, {227, 178, kBlack}};
  for (const auto& e : kExpected) {
    SCOPED_TRACE(testing::Message() << "at " << e.x << ", " << e.y);
    EXPECT_EQ(rgb_of(pixel_at(shot, static_cast<std::uint32_t>(e.x), static_cast<std::uint32_t>(e.y))), e.colour)
        << "OpenGL window";
    EXPECT_EQ(surface_pixel(software_window, e.x, e.y), e.colour) << "software window";
  }
}

// A damaged map in the pair: it is prepared once for both halves, so each repair is logged once,
// and both halves draw it.
TEST_F(GlAndSoftwareBackend, ADamagedMapIsPreparedOnceAndBothHalvesDrawIt) {
  test::SoftwareGame room;
  room.game.loose("MENU_W.BMP", test::as_text(test::rgba_bmp_file(8, 8, test::solid_pixels(8, 8, {0, 200, 0, 255}))));
  room.game.loose("ZFONT.DAT", test::as_text(test::font_glyph_records({{0, 0, 0, 0, 0, 0, 0, 4}})));
  test::add_changed_room_scene(room, [](test::MapFileSet& map) {
    map.zvox.objects.back().group_count = 5;  // followers past the end of the list
    map.zvox.objects.back().polygon_count = -2;
  });
  room.finish();
  const std::vector<Uint32> before = open_window_ids();
  {
    test::CapturedStderr notes;
    backend = create_gl_and_software_video_backend(settings, room.loader, room.log);
  }
  ASSERT_TRUE(backend.valid);
  const std::vector<Uint32> opened = ids_opened_since(before);
  ASSERT_EQ(opened.size(), 2u);
  backend.window->clear(RgbaColour{0, 0, 255, 255});
  {
    test::CapturedStderr notes;
    test::draw_world_frame(backend, *room.loader, *room.log, test::room_scene_frame());
  }
  EXPECT_EQ(room.count("Map 1: 1 cluster follower counts cut to the map object list."), 1u);
  EXPECT_EQ(room.count("Map 1: 1 polygon ranges cut to the polygon list."), 1u);
  // Neither window keeps the clear: the OpenGL one shows the room, and so does the software one.
  EXPECT_NE(rgb_of(pixel_at(backend.window->take_screenshot(), 320, 240)), kBlue);
  EXPECT_NE(surface_pixel(SDL_GetWindowFromID(opened[1]), 320, 240), kBlue);
}

}  // namespace
}  // namespace vb
