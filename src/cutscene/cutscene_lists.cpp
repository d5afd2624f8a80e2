/*
 * Resolves cut-scene names from the game parameters' list to paths in the game directory and plays
 * them by position in that list; a name that could leave the directory is logged, escaped and
 * quoted, and skipped.
 */
#include "cutscene/cutscene_lists.h"

#include <memory>

#include "common/file_io.h"
#include "common/quoted_name.h"
#include "cutscene/video_playback.h"
#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "sound/audio_processor.h"
#include "sound/music_playlist.h"

namespace vb {

std::string get_game_directory(const GameDataLoader& loader) { return loader.filesystem->game_directory; }

std::optional<std::string> cutscene_path(std::string_view game_directory, std::string_view name) {
  // Only the exact "." and "..", a "/" or a zero byte are refused, so a name such as "..x" passes
  // as one file name.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  return join_path(game_directory, name);
}

void play_named_cutscene(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio,
                         std::string_view name) {
  const std::optional<std::string> path = cutscene_path(get_game_directory(loader), name);
  if (!path) {
    // quoted_name keeps control bytes of a crafted name out of the log.
    console_log_line(*audio.console_log,
                     "Cut-scene name " + quoted_name(name) + " is not a file of the game directory, skipped.");
    return;
  }
  play_video_file(drawer, *path, audio);
}

void play_intro_videos(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio) {
  // The shared_ptr keeps the parameters, and the list referenced from them, alive through every
  // playback below.
  const std::shared_ptr<const GameParams> params = load_game_params(loader);
  const CutsceneList& list = params->cutscenes;
  if (list.size() < 2) return;
  // With 5 entries the intro plays indices 0, 1 and 2; with 2 entries none plays.
  for (std::size_t i = 0; i + 2 < list.size(); ++i) play_named_cutscene(loader, drawer, audio, list[i]);
}

void play_new_game_video(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio) {
  const std::shared_ptr<const GameParams> params = load_game_params(loader);
  const CutsceneList& list = params->cutscenes;
  if (list.size() < 2) return;
  // The check above guarantees two entries; with 5 entries this is index 3.
  play_named_cutscene(loader, drawer, audio, list[list.size() - 2]);
}

void play_end_game_video(GameDataLoader& loader, VideoFrameDrawer& drawer, AudioProcessor& audio) {
  // Sounds and music stop before the list is read, even when it turns out empty.
  stop_all_sounds(audio);
  stop_music(audio);
  const std::shared_ptr<const GameParams> params = load_game_params(loader);
  const CutsceneList& list = params->cutscenes;
  if (list.empty()) return;
  play_named_cutscene(loader, drawer, audio, list.back());
}

}  // namespace vb
