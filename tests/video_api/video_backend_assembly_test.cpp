/*
 * Checks assemble_video_backend. It makes the picture drawer first and shows the loading screen
 * with it and the given window. Only then does it read PANEL.BMP and the font files and make the
 * remaining four drawers, each from its maker, in a fixed order. RecordingMakers notes each make
 * in the shared call list and keeps what the icon and text makers were handed. Missing icon or
 * font files are logged but still yield a valid back end.
 */
#include "video_api/video_backend_assembly.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/log_lines.h"
#include "game_files/bmp_writer.h"
#include "game_files/font_writer.h"
#include "support/game_filesystem_setup.h"
#include "support_video/recording_backend.h"

namespace vb {
namespace {

using test::RecordingState;
using ::testing::ElementsAre;

std::string_view text_of(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Makers of the recording drawers that note when each is made and what it was handed.
struct RecordingMakers {
  std::shared_ptr<RecordingState> state = std::make_shared<RecordingState>();
  // The image handed to the hud_icons maker, or none when PANEL.BMP could not be read.
  std::optional<RgbaImage> icons;
  FontGlyphs glyphs;
  GlyphMap glyph_map;

  // The lambdas capture this, so the RecordingMakers must outlive every use of the makers; here it
  // lives for the whole test.
  VideoBackendMakers makers() {
    VideoBackendMakers make;
    make.pictures = [this] {
      state->calls.push_back("make pictures");
      return test::make_recording_picture_drawer(state);
    };
    make.hud_icons = [this](std::optional<RgbaImage> image) {
      state->calls.push_back("make hud_icons");
      icons = std::move(image);
      return test::make_recording_hud_icon_drawer(state);
    };
    make.text_printer = [this](FontGlyphs font_glyphs, GlyphMap map) {
      state->calls.push_back("make text_printer");
      glyphs = std::move(font_glyphs);
      glyph_map = std::move(map);
      return test::make_recording_text_printer(state);
    };
    make.world_renderer = [this] {
      state->calls.push_back("make world_renderer");
      return test::make_recording_world_renderer(state);
    };
    make.video_frames = [this] {
      state->calls.push_back("make video_frames");
      return test::make_recording_video_frame_drawer(state);
    };
    return make;
  }
};

TEST(VideoBackendAssembly, ShowsTheLoadingScreenBeforeReadingTheRestAndHandsOverIconsAndFont) {
  test::GameDirectoryBuilder game;
  game.loose("PANEL.BMP", text_of(test::rgba_bmp_file(2, 1, {255, 255, 255, 0, 0, 0, 0, 0})));
  // Three glyphs and a table sending 'A' to 2, which are checked on the text printer's inputs
  // below.
  game.loose("ZFONT.DAT", text_of(test::font_glyph_file(3)));
  game.loose("ZFONT.TAB", text_of(test::font_table_file({{'A', 2}})));
  GameFilesystem files = test::open_quiet_filesystem(game);
  ConsoleLog log;
  RecordingMakers record;
  // MENU_W.BMP is readable, so the loading screen draws it; for this window that is at 0 0 with
  // scale 1.
  record.state->readable_pictures["MENU_W.BMP"] = PixelSize{640, 480};
  const WindowHandle window = test::make_recording_window(record.state);

  VideoBackend backend = assemble_video_backend(window, files, log, record.makers());

  ASSERT_TRUE(backend.valid);
  EXPECT_EQ(backend.window, window);
  // The picture drawer is made before the loading screen, which must use it. The other drawers
  // follow it, in the order hud_icons, text_printer, world_renderer, video_frames.
  EXPECT_THAT(record.state->calls,
              ElementsAre("make pictures", "window.clear 0 0 0 0", "pictures.load_picture MENU_W.BMP",
                          "pictures.get_picture_size MENU_W.BMP", "window.get_size",
                          "pictures.draw_picture MENU_W.BMP 0 0 1", "window.present", "make hud_icons",
                          "make text_printer", "make world_renderer", "make video_frames"));
  ASSERT_TRUE(record.icons.has_value());
  EXPECT_EQ(record.icons->width, 2u);
  EXPECT_EQ(record.glyphs.size(), 3u);
  EXPECT_EQ(record.glyph_map.at('A'), 2u);
  // A full set of files leaves no kept log line.
  EXPECT_THAT(test::kept_lines(log), ElementsAre());
}

TEST(VideoBackendAssembly, MissingIconsAndFontAreLoggedAndTheBackEndIsStillMade) {
  test::GameDirectoryBuilder game;
  GameFilesystem files = test::open_quiet_filesystem(game);
  ConsoleLog log;
  RecordingMakers record;

  // No game files at all: the loading screen finds no picture and the icon and font reads fail.
  test::CapturedStdout quiet;
  VideoBackend backend = assemble_video_backend(test::make_recording_window(record.state), files, log,
                                                record.makers());

  EXPECT_TRUE(backend.valid);
  // The hud_icons maker is still called, with no image, and the text printer with empty glyphs.
  EXPECT_FALSE(record.icons.has_value());
  EXPECT_TRUE(record.glyphs.empty());
  // One line for the icon image and one each for the font glyph and table files, in that order.
  EXPECT_THAT(test::kept_lines(log), ElementsAre("Failed to read image file! Error: not_found!",
                                                 "Failed to load font file! Error: not_found",
                                                 "Failed to load font table file! Error: not_found"));
}

}  // namespace
}  // namespace vb
