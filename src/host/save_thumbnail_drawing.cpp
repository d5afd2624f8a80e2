/*
 * Renders the current view and, when a HUD state can be built, the status bar over it. It then
 * captures the window and passes the picture to write_save_thumbnail under the save's stem.
 */
#include "host/save_thumbnail_drawing.h"

#include <optional>

#include "host/hud/hud_state.h"
#include "host/hud/status_bar.h"
#include "host/world_view_drawing.h"
#include "savegame/save_thumbnail.h"
#include "scene/frame_builder.h"
#include "session/game_session.h"
#include "video_api/video_backend.h"

namespace vb {

void draw_save_thumbnail(GameSession& session, VideoBackend& video, std::string_view stem) {
  if (!session.log || !video.valid) return;
  (void)draw_world_view(session, video, prepare_frame_view(session));
  if (const std::optional<HudState> hud = build_hud_state(session)) draw_status_bar(*video.hud_icons, *hud);
  write_save_thumbnail(*session.log, video.window->take_screenshot(), stem);
}

}  // namespace vb
