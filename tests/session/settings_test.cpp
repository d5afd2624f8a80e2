/*
 * Checks the table that ties each setting name to a field of Settings and a value type. It covers
 * the table's size, strict name order and distinct fields, lookup by exact name, storing and
 * reading values as text, the declared defaults, and the names of enumeration values in number
 * order. The store test uses the table and the text functions together: a value written through
 * one entry must read back unchanged and leave every other entry's text at its default.
 */
#include "session/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "session/settings_name_table.h"

namespace vb {
namespace {

TEST(SettingsNameTable, HoldsEveryFieldOnceInByteOrder) {
  const auto table = settings_name_table();
  ASSERT_EQ(table.size(), 102u);
  EXPECT_EQ(table.front().name, "g_blood_enabled");
  EXPECT_EQ(table[1].name, "g_debug_bounding_boxes_hierarchy_level_to_show");
  EXPECT_EQ(table.back().name, "snd_volume");
  // A strictly increasing order also rules out two entries with the same name.
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].name, table[i].name);
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      // Every pair is compared once: 102 entries give 102 × 101 / 2 = 5151 checks.
      EXPECT_NE(table[i].field, table[j].field) << table[i].name << " " << table[j].name;
    }
  }
  std::size_t key_bindings = 0;
  // The comparison adds 1 for each key binding and 0 for any other entry.
  for (const SettingEntry& entry : table) key_bindings += entry.type == SettingType::key_code;
  EXPECT_EQ(key_bindings, 35u);
}

TEST(SettingsNameTable, FindsExactNamesOnly) {
  for (const SettingEntry& entry : settings_name_table()) EXPECT_EQ(find_setting(entry.name), &entry);
  // Near misses: wrong case, a trailing space, another separator, the empty name, a proper prefix,
  // and names that sort after the last entry and before the first.
  for (const char* name : {"R_VSYNC", "r_vsync ", "r-vsync", "", "r_vsyn", "zz", "a"}) {
    EXPECT_EQ(find_setting(name), nullptr) << name;
  }
}

// Each entry writes its own field and no other: a typo pairing a name with the wrong field
// shows as a second changed value or none.
TEST(SettingsNameTable, EachNameReachesItsOwnField) {
  const Settings defaults;
  for (const SettingEntry& entry : settings_name_table()) {
    Settings settings;
    const std::string before = setting_value_text(settings, entry);
    std::string text;
    switch (entry.type) {
      // Flipping the current value makes the stored text differ from the default, whichever way
      // the boolean starts.
      case SettingType::boolean: text = before == "1" ? "0" : "1"; break;
      case SettingType::u32:
      case SettingType::u64: text = "123456"; break;
      case SettingType::f32: text = "-2.75"; break;
      case SettingType::key_code: text = "F7"; break;
      // Every other type is taken as an enumeration, and its last value name is written.
      default: text = enum_value_names(entry.type).back(); break;
    }
    ASSERT_EQ(store_setting_text(settings, entry, text), SettingStore::stored) << entry.name;
    // Read-back must give the very text written, so -2.75, which is exact in binary, prints
    // without rounding, and F7 comes back as the same name.
    EXPECT_EQ(setting_value_text(settings, entry), text) << entry.name;
    for (const SettingEntry& other : settings_name_table()) {
      if (&other != &entry) {
        EXPECT_EQ(setting_value_text(settings, other), setting_value_text(defaults, other))
            << entry.name << " changed " << other.name;
      }
    }
  }
}

TEST(Settings, DefaultsAsDeclared) {
  const Settings s;
  EXPECT_EQ(s.r_mode, RenderMode::random);
  EXPECT_EQ(s.r_antialiasing_method, AntialiasingMethod::none);
  EXPECT_EQ(s.r_crosshair_kind, CrosshairKind::cross_small);
  EXPECT_EQ(s.r_hud_position, HudPosition::bottom);
  EXPECT_EQ(s.r_max_fps, 240u);
  EXPECT_EQ(s.r_texture_anisotropy, 8u);
  EXPECT_EQ(s.r_brightness_scale, 1.125f);
  EXPECT_EQ(s.in_mouse_sensitivity, 0.5f);
  EXPECT_TRUE(s.in_always_run);
  EXPECT_EQ(s.in_key_attack, 0x80000001u);
  EXPECT_EQ(s.in_key_zoom, 0x80000003u);
  EXPECT_EQ(s.in_key_walk_or_run, 225u);
  EXPECT_EQ(s.in_key_weapon_j, 45u);
  EXPECT_EQ(s.in_key_next_weapon, 0xA0000001u);
  EXPECT_EQ(s.in_key_previous_weapon, 0xA0000000u);
  EXPECT_EQ(s.in_key_jetpack_activation, 13u);
}

TEST(Settings, EnumerationNamesInNumberOrder) {
  using Names = std::vector<std::string_view>;
  auto names = [](SettingType type) {
    const auto span = enum_value_names(type);
    return Names(span.begin(), span.end());
  };
  EXPECT_EQ(names(SettingType::render_mode), (Names{"Random", "OpenGL", "Software", "OpenGLAndSoftware"}));
  EXPECT_EQ(names(SettingType::antialiasing_method), (Names{"None", "SSAA", "FXAA"}));
  EXPECT_EQ(names(SettingType::crosshair_kind), (Names{"None", "CrossSmall", "CrossLarge", "LShaped"}));
  EXPECT_EQ(names(SettingType::hud_position), (Names{"Bottom", "Top"}));
  // A type that is not an enumeration has no value names.
  EXPECT_TRUE(names(SettingType::u32).empty());
}

}  // namespace
}  // namespace vb
