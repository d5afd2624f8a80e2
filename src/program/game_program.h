#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "data/game_filesystem.h"
#include "host/console/console.h"
#include "host/host_services.h"
#include "host/menu/menu_state.h"
#include "session/game_session.h"
#include "session/settings.h"
#include "session/settings_file.h"
#include "sound/audio_processor.h"
#include "video_api/pixel_size.h"
#include "video_api/video_backend.h"

namespace vb {

// Everything start-up creates and the main loop drives, owned by game_main for the whole run
// and released by shut_down_game_program in a fixed order. Main thread only.
struct GameProgram {
  std::shared_ptr<ConsoleLog> log;
  std::shared_ptr<SharedSettings> settings;
  SettingsFileState settings_state = SettingsFileState::missing;
  std::string config_path;
  std::shared_ptr<GameFilesystem> filesystem;
  std::shared_ptr<GameDataLoader> loader;
  std::unique_ptr<GameSession> session;  // never moved once created
  VideoBackend video;
  std::optional<ConsoleState> console;
  std::optional<MenuState> menu;
  std::optional<AudioProcessor> audio;
  HostServices services;
  PixelSize startup_window;      // the window size asked once at start-up
  std::uint32_t gui_scale = 1;   // from startup_window
  // When set, called after every frame (its present and frame limit) with this program;
  // measurements and tests of the running game use it, read and change the session through
  // it, and end the game by pushing SDL's quit event.
  std::function<void(GameProgram&)> after_frame;
};

// Shut-down after a quit request: the settings file is written, then audio, menu, console,
// back end, session and the shared records are released, in that order.
void shut_down_game_program(GameProgram& program);

}  // namespace vb
