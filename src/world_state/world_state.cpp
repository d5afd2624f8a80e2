/*
 * Builds a new map's world from WorldState's member defaults, setting only the skill.
 */
#include "world_state/world_state.h"

namespace vb {

WorldState make_level_world_state(std::uint32_t skill) {
  WorldState world;
  world.skill = skill;
  return world;
}

}  // namespace vb
