#pragma once

#include <memory>
#include <string>

#include "data/game_resources.h"
#include "session/game_session.h"
#include "support/game_filesystem_setup.h"

namespace vb::test {

// A session on the game directory at `directory` with its tables loaded as the start-up loads
// them, before any game starts.
inline void open_demo_session(GameSession& session, const std::string& directory) {
  session.settings = std::make_shared<SharedSettings>();
  session.log = std::make_shared<ConsoleLog>();
  session.loader =
      create_game_data_loader(std::make_shared<GameFilesystem>(open_quiet_filesystem(directory)), session.log);
  session.resources = load_game_resources(*session.loader);
}

}  // namespace vb::test
