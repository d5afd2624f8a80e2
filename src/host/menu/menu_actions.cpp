/*
 * Carries out a MenuAction chosen in the menu by calling the host services, the loading screen and
 * the new-game start in the order each action needs, and tells the caller whether to quit.
 */
#include "host/menu/menu_actions.h"

#include "host/level_start_sound.h"
#include "host/new_game.h"
#include "host/quit_request.h"
#include "video_api/loading_screen.h"

namespace vb {

bool execute_menu_action(const MenuAction& action, GameSession& session, AudioProcessor& audio, VideoBackend& video,
                         const HostServices& services) {
  switch (action.kind) {
    case MenuActionKind::new_game: {
      // Without a loader no cut-scene plays and the new game starts straight away.
      if (session.loader) services.play_new_game_video(*session.loader, *video.video_frames, audio);
      // A quit or close during the cut-scene ends the game as the menu's quit does, nothing started.
      if (quit_request_pending()) return true;
      show_loading_screen(*video.window, *video.pictures);
      // Silent when the front end has no device; kept alive until start_new_game returns.
      const std::unique_ptr<LevelStartAudio> level_audio = level_start_audio_for(audio);
      start_new_game(session, action.skill, *level_audio);
      return false;
    }
    case MenuActionKind::load_slot:
      show_loading_screen(*video.window, *video.pictures);
      services.load_saved_game(session, action.slot_name(), audio);
      return false;
    case MenuActionKind::save_slot:
      // The thumbnail is written only when the save reports success.
      if (services.save_game(session, action.title, action.slot_name(), audio)) {
        services.write_save_thumbnail(session, video, action.slot_name());
      }
      return false;
    case MenuActionKind::quit:
      return true;
    default:
      return false;
  }
}

}  // namespace vb
