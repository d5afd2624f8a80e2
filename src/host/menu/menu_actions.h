#pragma once

#include "host/host_services.h"
#include "host/menu/menu_state.h"
#include "session/game_session.h"
#include "video_api/video_backend.h"

namespace vb {

struct AudioProcessor;

// Carries out what a menu key asked for: a new game (cut-scene, loading screen, the start
// map at the skill with its warm-up ticks, spectator mode ends), a load (loading screen, then
// the slot's save), a save (then its thumbnail when it was written), or quitting. True means
// quit, also when a quit or close request came during the new game's cut-scene (nothing is
// started then). The outcomes of the calls are reported by those calls; the menu stays closed.
bool execute_menu_action(const MenuAction& action, GameSession& session, AudioProcessor& audio, VideoBackend& video,
                         const HostServices& services);

}  // namespace vb
