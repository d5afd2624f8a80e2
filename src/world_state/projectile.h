#pragma once

#include <cstdint>

#include "world_state/record_fields.h"
#include "world_state/slot_pool.h"
#include "world_state/world_codes.h"

namespace vb {

struct Projectile {
  std::uint32_t tool = 0;     // index of the ToolDescription that fired it
  std::uint32_t shooter = 0;  // actor index or kPlayerOwner
  std::uint32_t age = 0;
  Vec3 position{};
  Vec3 velocity{};

  friend bool operator==(const Projectile&, const Projectile&) = default;
};

template <FieldsOf<Projectile> R, class Visit>
void visit_fields(R& p, Visit&& visit) {
  visit(p.tool);
  visit(p.shooter);
  visit(p.age);
  visit(p.position);
  visit(p.velocity);
}

using ProjectilePool = SlotPool<Projectile, 96>;

}  // namespace vb
