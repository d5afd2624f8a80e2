#pragma once

#include <functional>
#include <string_view>

#include "savegame/save_summary.h"

namespace vb {

struct AudioProcessor;
struct GameDataLoader;
struct GameSession;
struct VideoBackend;
class VideoFrameDrawer;

// What the console and the menu ask of save games and cut-scenes. The program fills the
// record once; tests put recorders in its place.
struct HostServices {
  // Writes saves/<slot>.vbg; true only when the file was written. Refusals and failures are
  // logged by the call.
  std::function<bool(GameSession&, const SaveTitle& title, std::string_view slot, AudioProcessor&)> save_game;
  // Replaces the running game by saves/<slot>.vbg; reports its own outcome.
  std::function<void(GameSession&, std::string_view slot, AudioProcessor&)> load_saved_game;
  // saves/<slot>.bmp from the current view, after a save that succeeded.
  std::function<void(GameSession&, VideoBackend&, std::string_view slot)> write_save_thumbnail;
  // The cut-scene that comes before a new game.
  std::function<void(GameDataLoader&, VideoFrameDrawer&, AudioProcessor&)> play_new_game_video;
};

// The services as this program has them: the save games of the savegame library, with the
// status bar drawn into a save's thumbnail, and the game's new-game cut-scene.
HostServices default_host_services();

}  // namespace vb
