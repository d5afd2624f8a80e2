/*
 * Builds the OpenGL video back end in a fixed order: start SDL video, plan the window from the
 * settings, open the GL window, then hand `assemble_video_backend` a set of maker callbacks, one
 * for each drawing object. Every early return gives the default `VideoBackend` record. The makers
 * share the window size read once after the window opens and the two texture filter flags read
 * once from the settings, so these values are fixed for the drawers made here.
 */
#include "opengl/gl_video_backend.h"

#include "opengl/gl_anisotropy.h"
#include "opengl/gl_antialiasing.h"
#include "opengl/gl_hud_icon_drawer.h"
#include "opengl/gl_picture_drawer.h"
#include "opengl/gl_system_window.h"
#include "opengl/gl_text_printer.h"
#include "opengl/gl_video_frame_drawer.h"
#include "video_api/sdl_video_start.h"
#include "video_api/video_backend_assembly.h"
#include "video_api/window_sizing.h"

namespace vb {

VideoBackend create_gl_video_backend(std::shared_ptr<SharedSettings> settings, std::shared_ptr<GameDataLoader> loader,
                                     std::shared_ptr<ConsoleLog> log) {
  const std::shared_ptr<GameFilesystem> files = loader->filesystem;
  VideoBackend backend;
  if (!start_sdl_video(*log)) return backend;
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
  VideoBackendMakers make;
  // The makers capture this function's locals by reference, so they may only be called while this
  // function runs, that is, inside `assemble_video_backend`.
  make.pictures = [&] { return std::make_unique<GlPictureDrawer>(files, log, gui_nearest, size); };
  make.hud_icons = [&](std::optional<RgbaImage> icons) {
    return std::make_unique<GlHudIconDrawer>(
        HudIconDrawerData{size.width, size.height, hud_scale_for_width(size.width), settings}, std::move(icons),
        hud_nearest);
  };
  make.text_printer = [&](FontGlyphs glyphs, GlyphMap glyph_map) {
    return std::make_unique<GlTextPrinter>(size, PrinterFont{std::move(glyphs), std::move(glyph_map)});
  };
  make.world_renderer = [&] {
    return create_gl_window_world_renderer(settings, loader, log, query_gl_anisotropy_limit(*log), size);
  };
  make.video_frames = [&] { return std::make_unique<GlVideoFrameDrawer>(gl_window); };
  return assemble_video_backend(gl_window, *files, *log, make);
}

}  // namespace vb
