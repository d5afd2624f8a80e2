#include "opengl/gl_video_backend.h"

#include <SDL.h>

#include "opengl/gl_antialiasing.h"
#include "opengl/gl_hud_icon_drawer.h"
#include "opengl/gl_picture_drawer.h"
#include "opengl/gl_system_window.h"
#include "opengl/gl_text_printer.h"
#include "opengl/gl_video_frame_drawer.h"
#include "video_api/hud_icons_image.h"
#include "video_api/loading_screen.h"
#include "video_api/window_sizing.h"

namespace vb {

VideoBackend create_gl_video_backend(std::shared_ptr<SharedSettings> settings, std::shared_ptr<GameDataLoader> loader,
                                     std::shared_ptr<ConsoleLog> log) {
  const std::shared_ptr<GameFilesystem> files = loader->filesystem;
  VideoBackend backend;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    console_log_line(*log, "SDL video init failed!");
    return backend;
  }
  const GameWindowPlan plan = plan_game_window(*settings, *log);
  std::shared_ptr<GlSystemWindow> gl_window = open_gl_system_window(settings, plan.size, plan.fullscreen, *log);
  if (!gl_window) return backend;
  const PixelSize size = gl_window->get_size();

  bool gui_nearest = false;
  bool hud_nearest = false;
  {
    auto read = settings->borrow();
    gui_nearest = read->r_gui_texture_nearest_filter;
    hud_nearest = read->r_hud_texture_nearest_filter;
  }
  auto pictures = std::make_unique<GlPictureDrawer>(files, log, gui_nearest, size);
  show_loading_screen(*gl_window, *pictures);
  auto hud_icons = std::make_unique<GlHudIconDrawer>(
      HudIconDrawerData{size.width, size.height, hud_scale_for_width(size.width), settings},
      load_hud_icons_image(*files, *log), hud_nearest);
  PrinterFont font;
  font.glyphs = load_font_data(*files, *log);
  font.glyph_map = build_glyph_map(load_font_table(*files, *log));
  auto text_printer = std::make_unique<GlTextPrinter>(size, std::move(font));
  const bool anisotropic = SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") == SDL_TRUE;
  std::unique_ptr<WorldRenderer> world_renderer =
      create_gl_window_world_renderer(settings, loader, log, anisotropic, size);
  auto video_frames = std::make_unique<GlVideoFrameDrawer>(gl_window);

  backend.window = std::move(gl_window);
  backend.pictures = std::move(pictures);
  backend.hud_icons = std::move(hud_icons);
  backend.text_printer = std::move(text_printer);
  backend.world_renderer = std::move(world_renderer);
  backend.video_frames = std::move(video_frames);
  backend.valid = true;
  return backend;
}

}  // namespace vb
