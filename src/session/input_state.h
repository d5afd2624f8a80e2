#pragma once

#include <array>
#include <cstdint>

#include "session/key_code.h"

namespace vb {

// The keys, mouse buttons, motion and wheel of one frame, rebuilt by the main loop each frame
// and read through is_key_held and was_key_pressed. Mouse button n is bit (n - 1) mod 32 of
// the masks, so MOUSE0 is bit 31.
struct InputState {
  std::array<std::uint8_t, kScancodeLimit> held{};     // by scancode; 0 stands for no key
  std::array<std::uint8_t, kScancodeLimit> pressed{};  // key-down events that reached gameplay
  std::uint32_t mouse_held = 0;     // also set by a button-down event of this frame
  std::uint32_t mouse_pressed = 0;  // button-down events of this frame
  std::int32_t mouse_dx = 0;
  std::int32_t mouse_dy = 0;
  std::int32_t wheel = 0;  // summed vertical amounts, positive up
};

void clear_input_state(InputState& input);

// The bit of mouse button n (0..31) in the masks.
constexpr std::uint32_t mouse_button_bit(std::uint32_t button) { return 1u << ((button + 31) % 32); }

// A wheel turn counts as held and as pressed in the frame of the turn.
bool is_key_held(const InputState& input, KeyCode code);
bool was_key_pressed(const InputState& input, KeyCode code);

}  // namespace vb
