#pragma once

#include <cstdint>

#include "data/game_resources.h"
#include "level/loaded_level.h"
#include "world_state/world_state.h"

namespace vb {

// Impact classes, which choose a tool's effect kind: nothing struck, an actor, the player or an
// actor whose description counts it with the player.
inline constexpr std::uint32_t kImpactClassCount = 3;

// Effect kinds a tool names per impact class.
namespace impact_effect {
inline constexpr std::uint32_t stuck = 2;
inline constexpr std::uint32_t puff = 10;
inline constexpr std::uint32_t other_puff = 14;
inline constexpr std::uint32_t smoke = 1012;
inline constexpr std::uint32_t blood = 2000;
}  // namespace impact_effect

// What an impact of `tool` looks like: the effect of its kind for the class, the struck
// breakable polygon and those its blast reaches broken (with the glass sound at the mean of
// the pieces), a mark on a solid wall, the end flash and a burst of sparks off the polygon.
void apply_impact_effects(const GameResources& resources, const LoadedLevel& level, WorldState& world,
                          const ImpactRecord& impact, const ToolDescription& tool, std::uint32_t impact_class);

}  // namespace vb
