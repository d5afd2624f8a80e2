#include "host/new_game.h"

#include "level_start/level_start.h"

namespace vb {

void start_new_game(GameSession& session, std::uint32_t skill, LevelStartAudio& audio) {
  // Without game parameters the start map is 0, which the level start refuses with its line.
  const std::uint32_t start_map = session.resources.game_params ? session.resources.game_params->start_map : 0;
  // A start map that cannot be loaded leaves the running game as it was, in its mode.
  if (!go_to_map(session, start_map, skill, nullptr, audio) && start_map != 0) return;
  warm_up_level(session);
  session.spectator = false;
}

}  // namespace vb
