#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "data/game_font.h"
#include "data/rgba_image.h"
#include "video_api/video_backend.h"

namespace vb {

// How one back end makes its drawers for a window it has opened.
struct VideoBackendMakers {
  std::function<std::unique_ptr<PictureDrawer>()> pictures;
  std::function<std::unique_ptr<HudIconDrawer>(std::optional<RgbaImage> icons)> hud_icons;
  std::function<std::unique_ptr<TextPrinter>(FontGlyphs glyphs, GlyphMap glyph_map)> text_printer;
  std::function<std::unique_ptr<WorldRenderer>()> world_renderer;
  std::function<std::unique_ptr<VideoFrameDrawer>()> video_frames;
};

// A valid back end over an open window. The pictures come first so that the loading screen
// shows while the HUD icons and the font are read and the other drawers are made, in record
// order.
VideoBackend assemble_video_backend(WindowHandle window, GameFilesystem& files, ConsoleLog& log,
                                    const VideoBackendMakers& make);

}  // namespace vb
