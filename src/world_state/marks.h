#pragma once

#include <cstdint>

#include "world_state/record_fields.h"
#include "world_state/world_codes.h"
#include "world_state/world_ring.h"

namespace vb {

// A mark on a wall (impacts) or where a blood drop landed.
struct WallMark {
  Vec3 position{};  // relative to the box centre while box_index is set
  float yaw = 0;
  float pitch = 0;
  std::uint32_t box_index = kNoIndex;  // into moving_object_boxes

  friend bool operator==(const WallMark&, const WallMark&) = default;
};

template <FieldsOf<WallMark> R, class Visit>
void visit_fields(R& m, Visit&& visit) {
  visit(m.position);
  visit(m.yaw);
  visit(m.pitch);
  visit(m.box_index);
}

struct Footprint {
  Vec3 position{};
  float yaw = 0;
  std::uint8_t foot = 0;  // 0 left, 1 right

  friend bool operator==(const Footprint&, const Footprint&) = default;
};

template <FieldsOf<Footprint> R, class Visit>
void visit_fields(R& f, Visit&& visit) {
  visit(f.position);
  visit(f.yaw);
  visit(f.foot);
}

using WallMarkRing = WorldRing<WallMark, 64>;
using FootprintRing = WorldRing<Footprint, 32>;

}  // namespace vb
