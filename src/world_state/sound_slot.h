#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

// A positional one-shot sound; consumers notice a new one by its changed stamp.
struct SoundEvent {
  std::uint16_t stamp = 0;
  std::uint8_t sound = 0;
  std::uint8_t volume = 0;
  Vec3 position{};

  friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

inline constexpr std::size_t kSoundEventCount = 80;

// The world's recent positional sounds; the oldest is overwritten whether consumed or not.
struct SoundEventRing {
  std::array<SoundEvent, kSoundEventCount> events{};
  std::uint32_t next = 0;  // next slot to write, 0..79

  friend bool operator==(const SoundEventRing&, const SoundEventRing&) = default;
};

}  // namespace vb
