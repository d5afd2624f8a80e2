#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "session/settings.h"

namespace vb {

enum class SettingType : std::uint8_t {
  boolean,
  u32,
  u64,
  f32,
  render_mode,
  antialiasing_method,
  crosshair_kind,
  hud_position,
  key_code,
};

using SettingField = std::variant<bool Settings::*, std::uint32_t Settings::*, std::uint64_t Settings::*,
                                  float Settings::*, RenderMode Settings::*, AntialiasingMethod Settings::*,
                                  CrosshairKind Settings::*, HudPosition Settings::*>;

// One setting: its name and its field. The type tells key codes from other u32 fields.
struct SettingEntry {
  std::string_view name;
  SettingType type;
  SettingField field;
};

// Every setting once, sorted by name in byte order. The settings file, the console and the
// menu all reach fields by name through this table.
std::span<const SettingEntry, kSettingCount> settings_name_table();

// The entry of exactly this name (letter case counts), or null.
const SettingEntry* find_setting(std::string_view name);

// The value names of an enumeration type in the order of their numbers; empty for the other
// types.
std::span<const std::string_view> enum_value_names(SettingType type);

// The value as the settings file and the console write it: "1"/"0", decimal digits, the f32
// text, the value name, or the key name ("" for an unbound key).
std::string setting_value_text(const Settings& settings, const SettingEntry& entry);

// The value text that follows a setting name on a line: the next word, or for a key binding
// all remaining words joined by single spaces (so "Left   Shift" reads as "Left Shift").
// None when nothing follows. The rest of the line is consumed up to what was taken.
std::optional<std::string> take_setting_value_text(const SettingEntry& entry, std::string_view& rest);

enum class SettingStore : std::uint8_t {
  stored,
  bad_value,   // the text does not fit the type's grammar
  not_finite,  // an f32 text reads as an infinity or NaN
  unknown_key, // a key binding text that names no key
};

// Stores the value the text gives, or leaves the field as it was and says why not. No range
// is applied.
SettingStore store_setting_text(Settings& settings, const SettingEntry& entry, std::string_view text);

}  // namespace vb
