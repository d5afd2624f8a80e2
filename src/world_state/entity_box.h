#pragma once

#include <cstdint>

#include "world_state/record_fields.h"
#include "world_state/world_codes.h"

namespace vb {

struct WorldState;

// The box through which traces and sweeps see the player or an actor.
struct EntityBox {
  Vec3 min{};
  Vec3 max{};
  std::uint32_t owner = kNoIndex;  // actor index or kPlayerOwner

  friend bool operator==(const EntityBox&, const EntityBox&) = default;
};

template <FieldsOf<EntityBox> R, class Visit>
void visit_fields(R& b, Visit&& visit) {
  visit(b.min);
  visit(b.max);
  visit(b.owner);
}

// Removes box `index` by moving the last box into its place and pointing that box's owner at the
// new index; an index beyond the list removes nothing. The caller clears the removed owner's
// box index itself.
void remove_entity_box(WorldState& world, std::uint32_t index);

}  // namespace vb
