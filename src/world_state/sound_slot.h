#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "world_state/record_fields.h"
#include "world_state/world_codes.h"

namespace vb {

// One sound channel of an entity: raising the stamp (re)starts the sound, which the sound front
// end plays at the owner's position.
struct SoundSlot {
  std::uint16_t stamp = 0;
  std::uint8_t sound = 0;
  std::uint8_t volume = 0;  // 0..255

  friend bool operator==(const SoundSlot&, const SoundSlot&) = default;
};

template <FieldsOf<SoundSlot> R, class Visit>
void visit_fields(R& s, Visit&& visit) {
  visit(s.stamp);
  visit(s.sound);
  visit(s.volume);
}

// A positional one-shot sound; consumers notice a new one by its changed stamp.
struct SoundEvent {
  std::uint16_t stamp = 0;
  std::uint8_t sound = 0;
  std::uint8_t volume = 0;
  Vec3 position{};

  friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

template <FieldsOf<SoundEvent> R, class Visit>
void visit_fields(R& e, Visit&& visit) {
  visit(e.stamp);
  visit(e.sound);
  visit(e.volume);
  visit(e.position);
}

inline constexpr std::size_t kSoundEventCount = 80;

// The world's recent positional sounds; the oldest is overwritten whether consumed or not.
struct SoundEventRing {
  std::array<SoundEvent, kSoundEventCount> events{};
  std::uint32_t next = 0;  // next slot to write, 0..79

  friend bool operator==(const SoundEventRing&, const SoundEventRing&) = default;
};

template <FieldsOf<SoundEventRing> R, class Visit>
void visit_fields(R& r, Visit&& visit) {
  visit(r.events);
  visit(r.next);
}

}  // namespace vb
