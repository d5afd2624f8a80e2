/*
 * Converts key codes to their names and back. Mouse buttons and wheel directions use the fixed
 * MOUSE names, and every other code goes through SDL's scancode names. Parsing ignores ASCII case
 * and tries mouse buttons first, then the wheel names, then SDL.
 */
#include "session/key_code.h"

#include <SDL_keyboard.h>

#include <array>

#include "common/number_parse.h"

namespace vb {

namespace {

constexpr std::string_view kMousePrefix = "MOUSE";
constexpr std::string_view kWheelUpName = "MOUSEWHEELUP";
constexpr std::string_view kWheelDownName = "MOUSEWHEELDOWN";

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "MOUSE" and 0..31 in plain decimal: MOUSE03 and MOUSE32 are not mouse names.
std::optional<std::uint32_t> mouse_button_of(std::string_view name) {
  // The prefix alone, such as "MOUSE", falls through here, as does any other prefix.
  // "MOUSEWHEELUP" passes this test but fails the number parse, and is matched later.
  if (name.size() <= kMousePrefix.size() || !equal_ignore_ascii_case(name.substr(0, kMousePrefix.size()), kMousePrefix)) {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> number = parse_whole_token_u32(name.substr(kMousePrefix.size()));
  if (!number || *number >= kMouseButtonCount) return std::nullopt;
  return number;
}

}  // namespace

bool equal_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::string key_code_name(KeyCode code) {
  // Mouse and wheel codes lie above kScancodeLimit, so they must be named before the scancode
  // bound rejects every other large code.
  if (code >= kMouseButtonKey && code < kMouseButtonKey + kMouseButtonCount) {
    return std::string(kMousePrefix) + std::to_string(code - kMouseButtonKey);
  }
  if (code == kMouseWheelUpKey) return std::string(kWheelUpName);
  if (code == kMouseWheelDownKey) return std::string(kWheelDownName);
  if (code >= kScancodeLimit) return {};
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
  return name != nullptr ? std::string(name) : std::string();
}

std::optional<KeyCode> parse_key_code(std::string_view name) {
  if (name.size() > kMaxKeyNameLength || name.find('\0') != std::string_view::npos) return std::nullopt;
  if (const std::optional<std::uint32_t> button = mouse_button_of(name)) return mouse_button_key(*button);
  if (equal_ignore_ascii_case(name, kWheelUpName)) return kMouseWheelUpKey;
  if (equal_ignore_ascii_case(name, kWheelDownName)) return kMouseWheelDownKey;
  // The zero-filled buffer is one byte longer than the longest accepted name, so the copy stays
  // NUL-terminated for SDL's C-string lookup. The checks above keep a NUL inside the name from
  // cutting it short.
  std::array<char, kMaxKeyNameLength + 1> buffer{};
  name.copy(buffer.data(), name.size());
  const SDL_Scancode scancode = SDL_GetScancodeFromName(buffer.data());
  // SDL reports an unknown name as SDL_SCANCODE_UNKNOWN, which is 0, so a parse never yields
  // kNoKey.
  if (scancode == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return static_cast<KeyCode>(scancode);
}

}  // namespace vb
