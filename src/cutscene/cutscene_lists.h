#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vb {

struct AudioProcessor;
struct GameDataLoader;
class VideoFrameDrawer;

// The game's cut-scenes by their place in the game parameters' list (the front_logo lines):
// all but the last two are the intro, the one before the last plays before a new game, the
// last one at the end of the game. Each is played with play_video_file from the game
// directory; a missing or unplayable file is logged and skipped.

// A copy of the game directory path the loader reads from.
std::string get_game_directory(const GameDataLoader& loader);

// The path of a cut-scene named in the game's files: the name joined to the game directory,
// or nothing when the name could leave it (empty, ".", "..", or holding "/" or a zero byte).
std::optional<std::string> cutscene_path(std::string_view game_directory, std::string_view name);

// Start-up, unless the command line starts a game: every intro entry in order. An aborted one
// ends only itself; after a quit or close request every later one returns at once.
void play_intro_videos(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio);
// Before a new game (from the command line, the menu or the console).
void play_new_game_video(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio);
// At the end of the game, after the level and the world states are dropped: stops every sound
// and the music, then plays the last entry.
void play_end_game_video(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio);
// One cut-scene of the game directory by name, checked as cutscene_path does.
void play_named_cutscene(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio,
                         std::string_view name);

}  // namespace vb
