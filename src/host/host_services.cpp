/*
 * Fills the default HostServices record by binding each function slot to the savegame and
 * cut-scene code. The save slot returns the save call's bool unchanged, and the load and video
 * slots return nothing. Callers reach these functions only through the record.
 */
#include "host/host_services.h"

#include "cutscene/cutscene_lists.h"
#include "host/save_thumbnail_drawing.h"
#include "savegame/save_game.h"
#include "session/game_session.h"

namespace vb {

HostServices default_host_services() {
  HostServices services;
  services.save_game = [](GameSession& session, const SaveTitle& title, std::string_view slot, AudioProcessor& audio) {
    return save_game(session, title, slot, audio);
  };
  services.load_saved_game = [](GameSession& session, std::string_view slot, AudioProcessor& audio) {
    load_saved_game(session, slot, audio);
  };
  // The thumbnail function is stored directly, with no lambda around it.
  services.write_save_thumbnail = draw_save_thumbnail;
  services.play_new_game_video = [](GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio) {
    play_new_game_video(loader, drawer, audio);
  };
  return services;
}

}  // namespace vb
