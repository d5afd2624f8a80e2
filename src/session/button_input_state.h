#pragma once

#include <cstdint>

namespace vb {

// Buttons latched between two world ticks; the next player command takes them and clears
// them. Flags are 0 or 1.
struct ButtonInputState {
  std::uint8_t weapon_choice = 0;  // 0 none, 1 kick weapon, 2..11 weapons a..j; the last press wins
  // Pressed in any frame since the last tick.
  std::uint8_t previous_weapon = 0;
  std::uint8_t next_weapon = 0;
  std::uint8_t inventory_use = 0;
  std::uint8_t inventory_previous = 0;
  std::uint8_t inventory_next = 0;
  std::uint8_t acid_protection_suit = 0;
  std::uint8_t night_vision = 0;
  std::uint8_t infrared_vision = 0;
  std::uint8_t flashlight = 0;
  std::uint8_t jetpack = 0;
  // Held in any frame since the last tick.
  std::uint8_t attack = 0;
  std::uint8_t kick = 0;

  friend bool operator==(const ButtonInputState&, const ButtonInputState&) = default;
};

}  // namespace vb
