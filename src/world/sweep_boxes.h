#pragma once

#include <cstdint>
#include <vector>

#include "common/box3.h"
#include "entities/entities_description.h"
#include "level/loaded_level.h"

namespace vb {

// The boxes that the world sweeps through a level and that the descriptions fix: the player's
// standing and fully crouched boxes, every box an actor's operation can give and the rats' box.
// Boxes of the moment (a player half crouched, a shoved actor's) are not among them.
std::vector<Box3> world_sweep_boxes(const EntitiesDescription& entities);

// Makes the level's plane caches for those boxes on up to `threads` worker threads, for the
// sweeps of its world to use.
void make_sweep_plane_caches(LoadedLevel& level, std::uint32_t threads);

}  // namespace vb
