/*
 * Saves and loads the running game through save_file. Saving gathers the session's parts into a
 * SaveFile, writes it to bytes, and reads those bytes back as a load would; only then does it
 * write the file. Loading reads and checks the file, loads its level and checks the file against
 * that level. Only after all of that does it replace the session's level, world, camera, sounds
 * and music. make_save_summary counts actors for the summary from the level's placements and the
 * world's actor states.
 */
#include "savegame/save_game.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/file_io.h"
#include "level/level_loading.h"
#include "level/navigation_build.h"
#include "savegame/loaded_game_validation.h"
#include "savegame/save_file.h"
#include "savegame/save_slots.h"
#include "sound/audio_processor.h"
#include "sound/music_playlist.h"
#include "world/actors/actor_spawning.h"
#include "world/sweep_boxes.h"

namespace vb {
namespace {

constexpr std::uint32_t kCountedActorKind = 2;

void log_line(const GameSession& game, std::string text) { console_log_line(*game.log, std::move(text)); }

std::string quoted(std::string_view text) { return std::string("\"").append(text).append("\""); }

// A refused state's line, then the check that refused it.
void log_refusal(const GameSession& game, std::string_view failure, std::string_view problem) {
  log_line(game, std::string(failure));
  log_line(game, "Reason: " + std::string(problem) + ".");
}

}  // namespace

SaveSummary make_save_summary(const GameSession& game, const SaveTitle& title) {
  SaveSummary summary;
  summary.title = title;
  const LoadedLevel& level = *game.level;
  const WorldState& world = *game.current_world;
  if (const MapRecord* record = find_map(*game.resources.map_list, level.level_index)) {
    const std::string& text = record->game_kind_text;
    // The map title is cut to the length of the summary's array; a shorter text leaves the rest of
    // the array as it was.
    std::copy_n(text.begin(), std::min(text.size(), summary.map_title.size()), summary.map_title.begin());
  }
  summary.skill = world.skill;
  // Without placements or entity descriptions, the summary keeps its title, map title and skill
  // but counts nothing.
  if (!level.placements || !level.entities) return summary;
  const std::vector<ActorDescription>& descriptions = level.entities->actors;
  const std::vector<EntityPlacement>& placements = level.placements->placements;
  // Placement j and world actor j are taken to be the same actor. A placement is counted only when
  // it is in use, its description number lies in 1..size-1, the description has operations and
  // kind kCountedActorKind, and the skill does not remove it. It counts as killed when its actor
  // is active with zero health.
  for (std::uint32_t j = 0; j < placements.size(); ++j) {
    const EntityPlacement& placement = placements[j];
    const std::uint32_t number = placement.actor_description;
    if (placement.in_use == 0 || number == 0 || number >= descriptions.size()) continue;
    const ActorDescription& description = descriptions[number];
    if (description.operations.empty() || description.actor_type != kCountedActorKind) continue;
    if (removed_by_presence(*game.resources.game_params, world.skill, description, j)) continue;
    ++summary.total_actors;
    if (j < world.actors.size() && world.actors[j].active != 0 && world.actors[j].health == 0) {
      ++summary.killed_actors;
    }
  }
  return summary;
}

bool save_game(const GameSession& game, const SaveTitle& title, std::string_view stem, AudioProcessor& audio) {
  // The refusals come before any work, in this order, each with its own line.
  if (game.world_abandoned) {
    log_line(game, "Can't save - the game is quitting");
    return false;
  }
  if (game.spectator) {
    log_line(game, "Can't save - is in spectator mode");
    return false;
  }
  if (!game.level || !game.current_world) {
    log_line(game, "Can't save - no game is active");
    return false;
  }
  if (game.current_world->player.health == 0) {
    log_line(game, "Can't save - the player is dead");
    return false;
  }
  SaveFile file;
  file.summary = make_save_summary(game, title);
  file.map_number = game.level->level_index;
  file.world = *game.current_world;
  file.camera = game.camera;
  file.audio = capture_audio_processor_state(audio);
  file.navigation = game.level->navigation_graph;
  const SaveByteBuffer buffer = write_save_file(file);
  // The bytes are read back as a load reads them: a state the game could not load again (a
  // number gone non-finite, say) is not written, and an earlier save of that name stays.
  if (const std::string problem = save_load_back_problem(buffer.bytes(), *game.level); !problem.empty()) {
    log_refusal(game, kSaveStateFailure, problem);
    return false;
  }

  // A failure to make the directory is only logged; the write below is still tried and reports its
  // own failure.
  if (const IoStatus made = make_directory_path(kSaveDirectory); !made) {
    log_line(game, "Failed to create directory " + quoted(kSaveDirectory) + ": " +
                       std::string(io_error_name(made.error())));
  }
  const std::string path = save_file_path(stem);
  if (const IoStatus written = write_whole_file(path, buffer.bytes()); !written) {
    log_line(game, "Failed to save game! Error: " + std::string(io_error_name(written.error())));
    return false;
  }
  log_line(game, "Successfully saved game into " + quoted(path) + ".");
  return true;
}

void load_saved_game(GameSession& game, std::string_view stem, AudioProcessor& audio) {
  // The file is read and checked and its level loaded before anything of the running game is
  // dropped: a save that cannot be played leaves the game as it was, its sounds included.
  const std::string path = save_file_path(stem);
  log_line(game, "Loading game from " + quoted(path) + ".");
  IoResult<FileHandle> opened = open_file_for_reading(path);
  // A failed open is carried on as the read's error, so both kinds of failure are logged by the
  // same line.
  IoResult<SaveFileRead> file_read = opened ? read_save_file_from(opened->fd()) : opened.error();
  if (!file_read) {
    log_line(game, "Failed to load saved game! Error: " + std::string(io_error_name(file_read.error())));
    return;
  }
  SaveFileRead& read = *file_read;
  if (!read.file) {
    log_line(game, std::move(read.failure));
    return;
  }
  if (read.trailing_bytes) log_line(game, std::string(kSaveTrailingBytesWarning));
  SaveFile& file = *read.file;

  std::optional<LoadedLevel> level;
  // A level that fails to load ends the load here, with the session untouched.
  if (!load_level(*game.loader, level, file.map_number)) return;
  if (const std::string problem = loaded_game_problem(file, *level); !problem.empty()) {
    log_refusal(game, kSaveGameStateFailure, problem);
    return;
  }
  // The saved graph replaces the one the level was loaded with before the sweep plane caches are
  // made from the level.
  level->navigation_graph = std::move(file.navigation);
  make_sweep_plane_caches(*level, navigation_worker_thread_count());

  stop_all_sounds(audio);
  stop_music(audio);
  // The old world states are dropped so that none of the running game's states remain beside the
  // loaded world.
  game.previous_world.reset();
  game.extrapolated_a.reset();
  game.extrapolated_b.reset();
  game.level = std::move(level);
  game.current_world = std::move(file.world);
  // Only these five camera fields come from the file; the rest of game.camera stays as it was.
  game.camera.yaw = file.camera.yaw;
  game.camera.yaw_speed = file.camera.yaw_speed;
  game.camera.pitch = file.camera.pitch;
  game.camera.pitch_speed = file.camera.pitch_speed;
  game.camera.zoom = file.camera.zoom;
  // The saved audio state is restored only when device_id is non-zero.
  if (audio.device_id != 0) restore_audio_processor_state(audio, file.audio);

  game.spectator = false;
  game.logic_clock = 0;
  game.movement_input = MovementInputState{};
  game.button_input = ButtonInputState{};
  game.refused_exit_map = 0;
  if (const MapRecord* record = find_map(*game.resources.map_list, file.map_number)) {
    start_music_playlist(audio, record->first_music_track, record->last_music_track);
  }
  game.settings->borrow_exclusive()->g_last_played_map_index = file.map_number;
}

}  // namespace vb
