#include "program/frame_ticks.h"

#include "host/quit_request.h"
#include "program/frame_timing.h"
#include "session/player_input.h"
#include "world/world_state_copy.h"
#include "world/world_tick.h"

namespace vb {

TickOutcome run_frame_ticks(GameSession& session, std::uint32_t n, bool extrapolate, FrameTickActions& actions) {
  TickOutcome outcome;
  if (n == 0 || !session.level_present() || !session.game_active()) return outcome;
  const std::uint32_t skill = session.current_world->skill;
  PlayerCommand command = build_player_command(session.camera, session.movement_input, session.button_input);
  // A quit is answered after the tick it came in, and after the prediction: a crowded world's
  // ticks are slow, and a frame about to end needs neither the rest nor its picture.
  const auto quit_came_in = [&outcome] {
    outcome.quit_pending = quit_request_pending();
    return outcome.quit_pending;
  };
  // A quit that comes in during a tick stops it between actors; that world is only fit to be
  // dropped, and nothing reads it, as the game is ending.
  const auto tick = [&session, &outcome](WorldState& world, const PlayerCommand& given) {
    outcome.quit_pending = !world_tick(session.resources, *session.level, given, world,
                                       session.navigation.route_search, EntitySweeps::indexed, session.stop_ticks);
    if (outcome.quit_pending) session.world_abandoned = true;
    return !outcome.quit_pending;
  };
  for (std::uint32_t i = 0; i < n; ++i) {
    if (extrapolate) {
      copy_world_state(session.previous_world, *session.current_world);
    } else {
      session.previous_world.reset();
    }
    if (!tick(*session.current_world, command)) return outcome;
    const WorldState& world = *session.current_world;
    const std::uint32_t request = world.next_map_request;
    // The exit refused on the tick before still holds the player: it is not tried again until
    // he has left it and comes back.
    const bool refused_before = request != 0 && request == session.refused_exit_map;
    if (refused_before) {
      session.current_world->next_map_request = 0;
    } else {
      session.refused_exit_map = 0;
    }
    if (request != 0 && !refused_before) {
      const bool ends = world.game_end_flag != 0;
      const PlayerState carried = world.player;
      actions.change_level(request, skill, carried);
      // A map that cannot be started leaves the level and the world as they were, the world
      // still asking: the game goes on there, with no autosave, and the exit asks again only on
      // a tick that finds the player in it after one that did not.
      const bool stayed =
          session.level_present() && session.game_active() && session.current_world->next_map_request != 0;
      if (stayed) {
        session.current_world->next_map_request = 0;
        session.refused_exit_map = request;
      }
      if (ends) {
        actions.end_game();
        outcome.game_ended = true;
      } else {
        outcome.autosave = !stayed;
      }
      return outcome;
    }
    if (world.game_end_flag != 0) {
      actions.end_game();
      outcome.game_ended = true;
      return outcome;
    }
    clear_one_shot_inputs(command);
    if (quit_came_in()) return outcome;
    if (extrapolate) {
      if (session.extrapolated_a) {
        copy_world_state(session.extrapolated_b, *session.extrapolated_a);
      } else {
        session.extrapolated_b.reset();
      }
      copy_world_state(session.extrapolated_a, *session.current_world);
      if (!tick(*session.extrapolated_a, extrapolation_command(command)) || quit_came_in()) return outcome;
    } else {
      session.extrapolated_a.reset();
      session.extrapolated_b.reset();
    }
  }
  return outcome;
}

}  // namespace vb
