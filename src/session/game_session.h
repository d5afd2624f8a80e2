#pragma once

#include <memory>
#include <optional>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "session/button_input_state.h"
#include "session/camera_controller_state.h"
#include "session/movement_input_state.h"
#include "session/settings.h"
#include "world/navigation/navigation_work_area.h"
#include "world/tick_context.h"
#include "world_state/world_state.h"

namespace vb {

// The host's record of the running game, owned by the program's main function for the whole
// run and passed by reference to whatever starts, ticks, draws, saves or loads a level. Main
// thread only.
//
// Spectator mode (`spectator`) marks the level running behind the menu as a demonstration:
// the world keeps ticking whatever is open, input does not reach the three input parts, the
// HUD is empty, saving and the cheats are refused.
struct GameSession {
  std::shared_ptr<SharedSettings> settings;
  std::shared_ptr<GameDataLoader> loader;
  std::shared_ptr<ConsoleLog> log;
  GameResources resources;  // the six shared tables, set right after creation

  // Present exactly while a level is loaded. A level start or save load that fails leaves the
  // level and the game as they were; ticks run only when both are there.
  std::optional<LoadedLevel> level;

  CameraControllerState camera;
  MovementInputState movement_input;  // cleared by level starts and reset_position
  ButtonInputState button_input;      // cleared by level starts

  // The world states. current_world is present exactly while a game is active; the other
  // three only while it is, and only as the main loop keeps them (level starts and save loads
  // drop them). Assigning a copy into a present slot reuses its buffers.
  std::optional<WorldState> previous_world;  // before the last tick (extrapolation only)
  std::optional<WorldState> current_world;   // the state the ticks advance
  std::optional<WorldState> extrapolated_a;  // current_world advanced one extra tick
  std::optional<WorldState> extrapolated_b;  // the former extrapolated_a

  // Route-search scratch of the ticks and what the navigation debug commands show.
  NavigationWorkArea navigation;

  // Asked between the actors of every tick (warm-up, frame and prediction ticks): true when the
  // player has asked to quit, so that a crowded world's tick does not hold the quit up. Empty:
  // ticks run to their end.
  TickStop stop_ticks;

  // Set when that check stopped a tick: the world is left half-ticked (the player's part done,
  // the actors' not, the tick not counted) and the game is ending. The main loop then ends at
  // once, leaving any input queued before the quit unhandled, and nothing saves this world.
  bool world_abandoned = false;

  // The map a level exit asked for on the last tick of the current world and that could not be
  // started; 0 when that tick asked for none. While the player stays in that exit, it is not
  // tried (and logged) again. Cleared by level starts and save loads.
  std::uint32_t refused_exit_map = 0;

  bool spectator = false;
  float logic_clock = 0;  // in ticks; 0 after every level start and save load (see logic_clock.h)

  bool level_present() const { return level.has_value(); }
  bool game_active() const { return current_world.has_value(); }
};

}  // namespace vb
