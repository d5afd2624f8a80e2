/*
 * Passes the running game's current and previous worlds, level, map list, camera and logic-clock
 * fraction to the world sound update, and does nothing until a level is loaded and a game is
 * active.
 */
#include "host/frame_sound.h"

#include "data/map_list.h"
#include "session/logic_clock.h"
#include "sound/world_sounds.h"

namespace vb {

void update_frame_sounds(AudioProcessor& audio, const GameSession& session) {
  if (!session.level_present() || !session.game_active()) return;
  // An empty list that lives for the whole program stands in when no map list is loaded, so the
  // reference handed on always refers to a list.
  static const MapList no_maps;
  const MapList& maps = session.resources.map_list ? *session.resources.map_list : no_maps;
  const WorldState* previous = session.previous_world ? &*session.previous_world : nullptr;
  update_world_sounds(audio, *session.current_world, previous, *session.level, maps, session.camera,
                      logic_clock_fraction(session.logic_clock));
}

}  // namespace vb
