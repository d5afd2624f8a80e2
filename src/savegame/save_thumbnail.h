#pragma once

#include <functional>
#include <string_view>

#include "data/console_log.h"
#include "data/rgba_image.h"
#include "session/game_session.h"
#include "video_api/hud_icon_drawer.h"
#include "video_api/system_window.h"
#include "video_api/world_renderer.h"

namespace vb {

inline constexpr std::uint32_t kThumbnailWidth = 240;
inline constexpr std::uint32_t kThumbnailHeight = 180;

// The screenshot shrunk (box filter) or, below half size, resampled (nearest pixel) so that it
// fits 240 x 180 with one side exactly at the limit; rows and bytes keep their order. Empty for
// an empty screenshot.
RgbaImage make_save_thumbnail(const RgbaImage& screenshot);

// The host's status bar (it lives above this library): draws the session's HUD, when it has
// one, through the drawer.
using StatusBarPainter = std::function<void(const GameSession&, HudIconDrawer&)>;

// Draws the current view and the status bar without presenting, takes the window's picture
// and writes it as saves/<stem>.bmp. Called after save_game returned true, by the menu's save
// page and the autosave. An empty picture writes nothing; a failed write is logged and leaves
// the save as it is.
void write_save_thumbnail(ConsoleLog& log, SystemWindow& window, const GameSession& game,
                          WorldRenderer& world_renderer, HudIconDrawer& hud_drawer,
                          const StatusBarPainter& draw_status_bar, std::string_view stem);

}  // namespace vb
