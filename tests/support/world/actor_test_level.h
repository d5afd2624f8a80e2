#pragma once

#include <cstdint>
#include <functional>

#include "data/game_resources.h"
#include "entities/entities_description.h"
#include "game_files/level_builder.h"
#include "level/loaded_level.h"
#include "world/actors/actor_update.h"
#include "world/navigation/route_search.h"
#include "world_state/world_state.h"

namespace vb::test {

// A level for the actor tests made straight from its pieces, without files: the builder's
// geometry with its trees, placements and point lists, the entities description and a
// navigation graph made by hand; a world at tick 4096 with no actors, a route record per
// point list, and the living player at `player` with his box; default tables (every sound role
// numbered after its role, so that sounds can be told apart).
struct ActorTestLevel {
  GameResources resources;
  LoadedLevel level;
  WorldState world;
  RouteSearchContext route_search;
  RouteSearchBudget budget{route_search};  // of the updates begun by `begin`

  ActorTestLevel(const LevelBuilder& geometry, EntitiesDescription entities, GlobalNavigationGraph graph = {},
                 const Vec3& player = {0, 0, 256});

  ActorTestLevel(const ActorTestLevel&) = delete;
  ActorTestLevel& operator=(const ActorTestLevel&) = delete;

  const EntitiesDescription& entities() const { return *level.entities; }

  // An active actor of `description` at `position` facing `yaw`, with the description's health,
  // armour and ammunition, its box appended; `route_index` names its route record and point
  // list (kNoIndex: none). Returns its index.
  std::uint32_t add_actor(std::uint32_t description, const Vec3& position, float yaw = 0,
                          std::uint32_t route_index = kNoIndex);

  // Moves the player and rebuilds his box.
  void place_player(const Vec3& position);

  // One whole world tick with an empty command.
  void tick();
  // The update of actor `index` alone with a fresh budget; returns the budget's expansions.
  std::uint64_t update(std::uint32_t index);

  // The start of actor `index`'s update (its box released, its working copies made), for
  // running single stages on it with `budget`.
  ActorUpdate begin(std::uint32_t index);
};

// A combatant (kind 2) with full health 100 and 10 rounds; its operation 0 stands 28 wide and
// 56 high on its feet (animation box centre 0, 0, -28; half sizes 14, 14, 28: an ordinary
// actor for the graph's standing box), its eyes 44.8 above them, steering with `mode` at `speed` quarter units a tick (mode 0: no steering).
ActorDescription combatant_description(std::uint32_t mode = 1, std::uint32_t speed = 16);

// The sound number the test levels give a role.
std::int32_t test_sound(SoundRole role);

// The first generator state from 0 on whose coming draws satisfy `wanted`, which draws what it
// needs from the generator of a scratch world set to that state.
std::uint32_t random_state_where(const std::function<bool(WorldState&)>& wanted);

}  // namespace vb::test
