#include "host/host_services.h"

#include <optional>

#include "cutscene/cutscene_lists.h"
#include "host/hud/hud_state.h"
#include "host/hud/status_bar.h"
#include "savegame/save_game.h"
#include "savegame/save_thumbnail.h"
#include "session/game_session.h"
#include "video_api/video_backend.h"

namespace vb {

namespace {

// The status bar as the frame shows it, for the thumbnail's picture.
void paint_status_bar(const GameSession& session, HudIconDrawer& drawer) {
  if (const std::optional<HudState> hud = build_hud_state(session)) draw_status_bar(drawer, *hud);
}

}  // namespace

HostServices default_host_services() {
  HostServices services;
  services.save_game = [](GameSession& session, const SaveTitle& title, std::string_view slot, AudioProcessor& audio) {
    return save_game(session, title, slot, audio);
  };
  services.load_saved_game = [](GameSession& session, std::string_view slot, AudioProcessor& audio) {
    load_saved_game(session, slot, audio);
  };
  services.write_save_thumbnail = [](GameSession& session, VideoBackend& video, std::string_view slot) {
    if (!session.log || !video.valid) return;
    write_save_thumbnail(*session.log, *video.window, session, *video.world_renderer, *video.hud_icons,
                         paint_status_bar, slot);
  };
  services.play_new_game_video = [](GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio) {
    play_new_game_video(loader, drawer, audio);
  };
  return services;
}

}  // namespace vb
