#pragma once

#include "session/game_session.h"

namespace vb {

struct AudioProcessor;

// The frame's sound update from the running game: the world's sound slots, events and ambient
// areas heard from the player, while a level is loaded and a game is active (nothing
// otherwise). The main loop skips it in frames in which the world is paused and in the frame
// that ended the game.
void update_frame_sounds(AudioProcessor& audio, const GameSession& session);

}  // namespace vb
