/*
 * Builds a back end over an open window by calling each maker in turn, loading the HUD icons and
 * font from the game files, and returning the record marked valid.
 */
#include "video_api/video_backend_assembly.h"

#include "video_api/hud_icons_image.h"
#include "video_api/loading_screen.h"

namespace vb {

VideoBackend assemble_video_backend(WindowHandle window, GameFilesystem& files, ConsoleLog& log,
                                    const VideoBackendMakers& make) {
  VideoBackend backend;
  backend.pictures = make.pictures();
  show_loading_screen(*window, *backend.pictures);
  backend.hud_icons = make.hud_icons(load_hud_icons_image(files, log));
  FontGlyphs glyphs = load_font_data(files, log);
  GlyphMap glyph_map = build_glyph_map(load_font_table(files, log));
  backend.text_printer = make.text_printer(std::move(glyphs), std::move(glyph_map));
  backend.world_renderer = make.world_renderer();
  backend.video_frames = make.video_frames();
  backend.window = std::move(window);
  // valid is set last, so if a step above throws, destroy_video_backend skips the record and each
  // member is released by its own destructor.
  backend.valid = true;
  return backend;
}

}  // namespace vb
