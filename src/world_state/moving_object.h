#pragma once

#include <cstdint>

#include "world_state/record_fields.h"
#include "world_state/sound_slot.h"
#include "world_state/world_codes.h"

namespace vb {

enum class MovingObjectPhase : std::uint8_t { closed = 0, opening = 1, open = 2, closing = 3 };

// The motion of one movable map object (door, lift).
struct MovingObjectState {
  MovingObjectPhase state = MovingObjectPhase::closed;
  SoundSlot sound;
  std::uint32_t timer = 0;  // countdown in ticks
  float offset = 0;         // distance moved from the closed position

  friend bool operator==(const MovingObjectState&, const MovingObjectState&) = default;
};

template <FieldsOf<MovingObjectState> R, class Visit>
void visit_fields(R& m, Visit&& visit) {
  visit(m.state);
  visit(m.sound);
  visit(m.timer);
  visit(m.offset);
}

// The current box of a movable map object, parallel to its MovingObjectState.
struct MovingObjectBox {
  Vec3 min{};
  Vec3 max{};
  std::uint32_t map_object = 0;

  friend bool operator==(const MovingObjectBox&, const MovingObjectBox&) = default;
};

template <FieldsOf<MovingObjectBox> R, class Visit>
void visit_fields(R& b, Visit&& visit) {
  visit(b.min);
  visit(b.max);
  visit(b.map_object);
}

}  // namespace vb
