#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

// What a key binding names: 0 no key; 1..511 an SDL scancode; kMouseButtonKey + n mouse
// button n (0..31); the two wheel directions. Other values never fire and have no name.
using KeyCode = std::uint32_t;

inline constexpr KeyCode kNoKey = 0;
inline constexpr KeyCode kScancodeLimit = 512;
inline constexpr KeyCode kMouseButtonKey = 0x80000000u;
inline constexpr std::uint32_t kMouseButtonCount = 32;
inline constexpr KeyCode kMouseWheelUpKey = 0xA0000000u;
inline constexpr KeyCode kMouseWheelDownKey = 0xA0000001u;

constexpr KeyCode mouse_button_key(std::uint32_t button) { return kMouseButtonKey + button; }

// Key names longer than this are no key names.
inline constexpr std::size_t kMaxKeyNameLength = 64;

// "MOUSE0".."MOUSE31", "MOUSEWHEELUP", "MOUSEWHEELDOWN", else SDL's scancode name, else "".
std::string key_code_name(KeyCode code);

// The inverse of key_code_name, ignoring ASCII case; none for unknown or empty names, and for
// names longer than kMaxKeyNameLength bytes or holding a NUL byte.
std::optional<KeyCode> parse_key_code(std::string_view name);

// Same length and the same bytes once 'A'..'Z' are mapped to 'a'..'z'; other bytes exactly.
bool equal_ignore_ascii_case(std::string_view a, std::string_view b);

}  // namespace vb
