#pragma once

#include <functional>

#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world/navigation/route_search.h"
#include "world_state/player_command.h"
#include "world_state/world_state.h"

namespace vb {

// How the actors' sweeps and sight tests find the entity boxes they may meet: through an index
// of the boxes, or by walking the whole list (the slower reference the index must agree with).
enum class EntitySweeps { indexed, walk_all };

// Asked between the actors of a tick: true gives the tick up where it is, because the game is
// ending and the world will not be used again. It must be cheap: a crowded world asks it
// thousands of times per tick.
using TickStop = std::function<bool()>;

// What every phase of one world tick works with. Only `world` changes, and `stopped` once the
// stop check has given the tick up.
struct TickContext {
  const GameResources& resources;
  const LoadedLevel& level;
  const PlayerCommand& command;
  WorldState& world;
  RouteSearchContext& route_search;
  EntitySweeps entity_sweeps = EntitySweeps::indexed;
  const TickStop* stop = nullptr;  // none or empty: the tick runs to its end
  bool stopped = false;
};

// The player counts as alive while his health is not 0; each phase asks at its start, so a
// player killed in one phase is dead for the later ones of the same tick.
inline bool player_alive(const WorldState& world) { return world.player.health != 0; }

}  // namespace vb
