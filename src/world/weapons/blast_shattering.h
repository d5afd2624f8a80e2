#pragma once

#include <cstdint>

#include "common/vec3.h"
#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world_state/world_state.h"

namespace vb {

// What broke: the sum of the broken pieces' points and their number.
struct BreakageSum {
  Vec3 sum{};
  std::uint32_t count = 0;
};

// An explosion at `centre` breaks every breakable level polygon that is not broken yet and
// that a box of half size `half` around the centre touches: its bit is set in the disabled
// polygons, a broken-surface record is made at its centre (while the pool has room) and its
// centre is added to `broken`.
void shatter_breakables_in_box(const GameResources& resources, const LoadedLevel& level, WorldState& world,
                               const Vec3& centre, float half, BreakageSum& broken);

}  // namespace vb
