#include "world_state/entity_box.h"

#include <vector>

#include "world_state/world_state.h"

namespace vb {

void remove_entity_box(WorldState& world, std::uint32_t index) {
  std::vector<EntityBox>& boxes = world.entity_boxes;
  if (index >= boxes.size()) return;
  const std::size_t last = boxes.size() - 1;
  if (index != last) {
    boxes[index] = boxes[last];
    const std::uint32_t owner = boxes[index].owner;
    if (owner == kPlayerOwner) {
      world.player.box_index = index;
    } else if (owner < world.actors.size() && world.actors[owner].active != 0) {
      // An owner beyond the actors breaks the list's invariant; leave it rather than write
      // outside the list.
      world.actors[owner].box_index = index;
    }
  }
  boxes.pop_back();
}

}  // namespace vb
