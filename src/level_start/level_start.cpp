#include "level_start/level_start.h"

#include <functional>
#include <string>
#include <utility>

#include "level/level_loading.h"
#include "level/map_file_loaders.h"
#include "level/navigation_build.h"
#include "level/navigation_level.h"
#include "level_start/level_world_setup.h"
#include "world/sweep_boxes.h"
#include "world/world_tick.h"

namespace vb {
namespace {

bool fast_reachability(const GameSession& session) {
  return session.settings->borrow()->g_debug_global_navigation_graph_use_fast_but_incorrect_reachability_check;
}

// Loads the level and builds its graph; false when the session is left without a level.
bool load_new_level(GameSession& session, std::uint32_t map) {
  if (!load_level(*session.loader, session.level, map)) return false;
  // A quit during the build gives the load up as a failed one; the quit stays for the main loop.
  bool quitting = false;
  const std::function<bool()> quit = [&session, &quitting] {
    const std::function<bool()>& asked = session.navigation.quit_requested;
    quitting = quitting || (asked && asked());
    return quitting;
  };
  std::optional<GlobalNavigationGraph> graph =
      build_global_navigation_graph(navigation_level(*session.level), fast_reachability(session), *session.log,
                                    session.navigation.counter_frequency, navigation_worker_thread_count(), quit);
  if (!graph) {
    // Unless given up, node numbers would not fit in 16 bits: the level cannot be played.
    if (!quitting) {
      console_log_line(*session.log, "Map " + std::to_string(map) + " has too many navigation nodes to be played!");
    }
    session.level.reset();
    return false;
  }
  session.level->navigation_graph = std::move(*graph);
  // Made after the build, which answers a quit: a quit during the load does not wait for them.
  make_sweep_plane_caches(*session.level, navigation_worker_thread_count());
  return true;
}

}  // namespace

bool map_can_start(GameSession& session, std::uint32_t map) {
  if (session.level && session.level->level_index == map) return true;
  return find_map_or_log(*session.loader, *load_map_list(*session.loader), map) != nullptr;
}

bool go_to_map(GameSession& session, std::uint32_t map, std::uint32_t skill,
               const PlayerState* carried, LevelStartAudio& audio) {
  if (map == 0) {
    console_log_line(*session.log, "Can't go to map 0!");
    return false;
  }
  if (!map_can_start(session, map)) return false;
  // The carried player belongs to the world this start replaces.
  const std::optional<PlayerState> carried_player = carried ? std::optional<PlayerState>(*carried) : std::nullopt;
  if (!session.level || session.level->level_index != map) {
    // The running level is only put aside while the new one loads: a map that cannot be played
    // gives it back, and the game goes on as it was, its sounds and music included.
    std::optional<LoadedLevel> running = std::exchange(session.level, std::nullopt);
    if (!load_new_level(session, map)) {
      session.level = std::move(running);
      return false;
    }
  }
  audio.stop_all_sounds();
  audio.stop_music();
  session.logic_clock = 0;

  const GameResources& resources = session.resources;
  WorldState world = setup_level_world(*session.level, *resources.game_params, *resources.map_list, skill,
                                       carried_player ? &*carried_player : nullptr, *session.log);
  session.previous_world.reset();
  session.extrapolated_a.reset();
  session.extrapolated_b.reset();
  session.current_world = std::move(world);

  session.camera = CameraControllerState{};
  session.camera.yaw = session.current_world->player.yaw;
  session.movement_input = MovementInputState{};
  session.button_input = ButtonInputState{};
  session.refused_exit_map = 0;

  if (const MapRecord* record = find_map(*resources.map_list, map)) {
    audio.start_music_playlist(record->first_music_track, record->last_music_track);
  }
  session.settings->borrow_exclusive()->g_last_played_map_index = map;
  return true;
}

void warm_up_level(GameSession& session) {
  if (!session.level || !session.current_world) return;
  PlayerCommand command;
  command.yaw = session.camera.yaw;
  command.pitch = session.camera.pitch;
  WorldState& world = *session.current_world;
  world.player.invisible = 1;
  for (std::uint32_t i = 0; i < kWarmUpTicks; ++i) {
    // A stopped tick means the game is ending: the rest would only hold the quit up.
    if (!world_tick(session.resources, *session.level, command, world, session.navigation.route_search,
                    EntitySweeps::indexed, session.stop_ticks)) {
      session.world_abandoned = true;
      break;
    }
  }
  world.player.invisible = 0;
}

void console_change_map(GameSession& session, std::uint32_t map,
                        std::uint32_t skill, LevelStartAudio& audio) {
  // A map number that names no map (a typo) or a map that cannot be loaded leaves the running
  // game untouched, without warm-up ticks and in the mode it was in.
  if (!go_to_map(session, map, skill, nullptr, audio) && map != 0) return;
  warm_up_level(session);
  session.spectator = false;
}

}  // namespace vb
