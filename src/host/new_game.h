#pragma once

#include <cstdint>

#include "level_start/level_start_audio.h"
#include "session/game_session.h"

namespace vb {

// The new game that the console and the menu start once their cut-scene and loading screen
// are shown: the game's start map at the skill, its warm-up ticks, and spectator mode ends. A
// start map that cannot be loaded changes nothing.
void start_new_game(GameSession& session, std::uint32_t skill, LevelStartAudio& audio);

}  // namespace vb
