#pragma once

#include <cstdint>

#include "world_state/record_fields.h"
#include "world_state/world_codes.h"

namespace vb {

// A projectile's strike found during a tick, resolved later in the same tick.
struct ImpactRecord {
  std::uint32_t tool = 0;
  Vec3 point{};
  Vec3 velocity{};  // at impact
  std::uint32_t map_object = kNoIndex;
  std::uint32_t polygon = kNoIndex;
  std::uint32_t hit_owner = kNoIndex;  // owner code of the box hit
  std::uint32_t shooter = 0;           // owner code

  friend bool operator==(const ImpactRecord&, const ImpactRecord&) = default;
};

template <FieldsOf<ImpactRecord> R, class Visit>
void visit_fields(R& i, Visit&& visit) {
  visit(i.tool);
  visit(i.point);
  visit(i.velocity);
  visit(i.map_object);
  visit(i.polygon);
  visit(i.hit_owner);
  visit(i.shooter);
}

}  // namespace vb
