#pragma once

#include <cstdint>

#include "level_start/level_start_audio.h"
#include "session/game_session.h"
#include "world/navigation/navigation_work_area.h"
#include "world_state/player_state.h"

namespace vb {

// Starts map `map` at `skill` (0..3) as the running game; true when it did. Loads the level and
// builds its navigation graph unless that map is loaded already, then silences the sound and
// the music, installs a fresh world for it (the player carried over from `carried`, the player
// of the world that asked for this map, when given), faces the camera along the player, starts
// the map's music and remembers the map as the last played one. Map 0, a map the map list does
// not have, a map that cannot be loaded and one whose navigation graph cannot be built are
// refused with their lines and change nothing: the running level, world and music go on.
bool go_to_map(GameSession& session, std::uint32_t map, std::uint32_t skill,
               const PlayerState* carried, LevelStartAudio& audio);

// The ticks that settle a freshly started world before the player sees it: 12 world ticks
// with the camera's view and nothing pressed, the player invisible meanwhile (and visible
// afterwards). Nothing without a level and a game. A tick the session's stop check gives up
// ends the warm-up there and marks the session's world abandoned.
void warm_up_level(GameSession& session);

inline constexpr std::uint32_t kWarmUpTicks = 12;

// Whether `map` can be started: it is the loaded level, or the map list has it. A map the list
// lacks is logged ("Map with index N not found!") and touches nothing else.
bool map_can_start(GameSession& session, std::uint32_t map);

// The console's map command: the map at the skill with nothing carried, its warm-up, and
// spectator mode ends (also when the map was 0). A map that go_to_map refuses otherwise is only
// logged.
void console_change_map(GameSession& session, std::uint32_t map,
                        std::uint32_t skill, LevelStartAudio& audio);

}  // namespace vb
