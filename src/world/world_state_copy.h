#pragma once

#include <optional>

#include "world_state/world_state.h"

namespace vb {

// Makes `target` a present copy equal in value to `source`. A present target is assigned in
// place: its lists keep their buffers (grown to exactly the source's lengths when too short,
// never shrunk) and the records of absent pool slots are left behind, so that copying between
// the host's states allocates nothing once they have reached their sizes.
void copy_world_state(std::optional<WorldState>& target, const WorldState& source);

void copy_player_state(PlayerState& target, const PlayerState& source);

}  // namespace vb
