#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "support/world/actor_test_level.h"

namespace vb::test {

// `actors` alerted combatants (combatant_description(1, 16)) on a grid 48 units apart in one
// open room of 128 x 128 places (up to 16,384 actors, the actor capacity), taking the places
// nearest the player first, each knowing where he stands; the player cannot be hurt. With a
// `shuffle_seed` other than 0 the actors are listed in an order drawn from it, so that the
// list order no longer follows their places. The room's navigation graph is a grid of nodes 64
// apart over the whole floor, along which the actors close in on the player, each with a
// route record of its own.
std::unique_ptr<ActorTestLevel> crowded_room(std::size_t actors, std::uint32_t shuffle_seed = 0);

}  // namespace vb::test
