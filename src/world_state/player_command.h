#pragma once

#include <cstdint>

namespace vb {

// The input of one world tick. The host builds it from the key bindings; the held bytes drive
// every tick of a frame, while the weapon choice and the pressed bytes act on one tick only (the
// host clears them after each tick). Button bytes are 0 or 1.
struct PlayerCommand {
  float yaw = 0;    // radians
  float pitch = 0;  // radians
  float forward = 0;
  float strafe = 0;    // right is positive
  float vertical = 0;  // negative is up
  std::uint8_t move_up = 0;
  std::uint8_t move_down = 0;
  std::uint8_t run = 0;
  std::uint8_t attack = 0;
  std::uint8_t kick = 0;
  std::uint8_t weapon_choice = 0;  // 0 none, 1..11 an inventory weapon slot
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
};

// The command that advances the extrapolated state: the view angles and the held move-down,
// run, attack and kick flags, nothing else.
inline PlayerCommand extrapolation_command(const PlayerCommand& command) {
  PlayerCommand result;
  result.yaw = command.yaw;
  result.pitch = command.pitch;
  result.move_down = command.move_down;
  result.run = command.run;
  result.attack = command.attack;
  result.kick = command.kick;
  return result;
}

}  // namespace vb
