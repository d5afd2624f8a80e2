#include "host/host_services.h"

#include "data/console_log.h"
#include "host/session/game_session.h"

namespace vb {

HostServices default_host_services() {
  HostServices services;
  services.save_game = [](GameSession& session, const SaveTitle&, std::string_view, AudioProcessor&) {
    if (session.log) console_log_line(*session.log, "Failed to save game! Error: other");
    return false;
  };
  services.load_saved_game = [](GameSession& session, std::string_view, AudioProcessor&) {
    if (session.log) console_log_line(*session.log, "Failed to load saved game! Error: other");
  };
  services.write_save_thumbnail = [](GameSession&, VideoBackend&, std::string_view) {};
  services.play_new_game_video = [](GameDataLoader&, VideoFrameDrawer&, AudioProcessor&) {};
  return services;
}

}  // namespace vb
