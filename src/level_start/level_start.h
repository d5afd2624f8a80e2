#pragma once

#include <cstdint>

#include "level_start/level_start_audio.h"
#include "session/game_session.h"
#include "world/navigation/navigation_work_area.h"
#include "world_state/player_state.h"

namespace vb {

// Starts map `map` at `skill` (0..3) as the running game: silences the sound and the music,
// loads the level and builds its navigation graph unless that map is loaded already, installs
// a fresh world for it (the player carried over from `carried`, the player of the world that
// asked for this map, when given), faces the camera along the player, starts the map's music
// and remembers the map as the last played one. Map 0, and a map the map list does not have,
// are refused with a line and change nothing; a map that cannot be loaded, or whose navigation
// graph cannot be built, leaves the session without a level and everything else as it was.
void go_to_map(GameSession& session, std::uint32_t map, std::uint32_t skill,
               const PlayerState* carried, LevelStartAudio& audio);

// The ticks that settle a freshly started world before the player sees it: 12 world ticks
// with the camera's view and nothing pressed, the player invisible meanwhile (and visible
// afterwards). Nothing without a level and a game.
void warm_up_level(GameSession& session);

inline constexpr std::uint32_t kWarmUpTicks = 12;

// The console's map command: the map at the skill with nothing carried, its warm-up, and
// spectator mode ends (also when the map could not be loaded, or was 0). A map the map list
// does not have is only logged.
void console_change_map(GameSession& session, std::uint32_t map,
                        std::uint32_t skill, LevelStartAudio& audio);

}  // namespace vb
