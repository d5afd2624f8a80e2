#pragma once

#include <string_view>

#include "savegame/save_summary.h"
#include "session/game_session.h"

namespace vb {

struct AudioProcessor;

// Saves the running game into saves/<stem>.vbg (the directory made when missing); true when
// the file was written. Refused, with a line, once a stopped tick has left the world half-ticked
// (GameSession::world_abandoned), in spectator mode, without a level and a game,
// when the player is dead, and when load_saved_game would refuse the file
// (save_load_back_problem, whose reason follows the line): the game writes no save it cannot
// load. The file is replaced whole or not at all: a failed write keeps the previous file of
// that name. Changes nothing of the session. Main thread.
//
// Callers: the menu's save page (the typed title, the slot's stem, then the thumbnail
// when true); the console's "save <word>" (console_save_title(), no thumbnail); the main loop's
// autosave in the frame of a level change made by the world, after that frame's sound update
// (autosave_title(), kAutosaveStem, then the thumbnail when true).
bool save_game(const GameSession& game, const SaveTitle& title, std::string_view stem, AudioProcessor& audio);

// Replaces whatever runs with the game saved in saves/<stem>.vbg: reads and checks the file,
// loads its level, refuses a file that does not fit that level (loaded_game_problem, whose
// reason follows the line), then stops the sounds and the music, drops the level and the world
// states, installs the file's world, navigation graph, camera and sounds, leaves spectator mode
// and starts the map's music.
// Every failure is logged and leaves the session as it was: a running game goes on.
// Main thread. Callers (the menu's load page, the console's "load <word>") show the loading
// screen first.
void load_saved_game(GameSession& game, std::string_view stem, AudioProcessor& audio);

// The summary of the running game (level and world present) under `title`.
SaveSummary make_save_summary(const GameSession& game, const SaveTitle& title);

}  // namespace vb
