/*
 * Answers whether a bound key, mouse button or wheel direction is active in one frame's input. The
 * held and the pressed sets go through the same lookup.
 */
#include "session/input_state.h"

namespace vb {

namespace {

bool key_in(const std::array<std::uint8_t, kScancodeLimit>& keys, std::uint32_t mouse_mask, std::int32_t wheel,
            KeyCode code) {
  // Code 0 would index the keyboard array, so it is ruled out first and never fires.
  if (code == kNoKey) return false;
  if (code < kScancodeLimit) return keys[code] != 0;
  if (code >= kMouseButtonKey && code < kMouseButtonKey + kMouseButtonCount) {
    return (mouse_mask & mouse_button_bit(code - kMouseButtonKey)) != 0;
  }
  if (code == kMouseWheelUpKey) return wheel > 0;
  if (code == kMouseWheelDownKey) return wheel < 0;
  return false;
}

}  // namespace

void clear_input_state(InputState& input) { input = InputState{}; }

bool is_key_held(const InputState& input, KeyCode code) {
  return key_in(input.held, input.mouse_held, input.wheel, code);
}

bool was_key_pressed(const InputState& input, KeyCode code) {
  return key_in(input.pressed, input.mouse_pressed, input.wheel, code);
}

}  // namespace vb
