/*
 * Maps each setting name to its type and to a member pointer into Settings, and converts setting
 * values to and from text. The table is sorted by name so that find_setting can binary-search it.
 * A compile-time check enforces that order and the match between each entry's type tag and the
 * member pointer it carries. Readers look up an entry, take its value text from the rest of the
 * line and store it; the writer walks the table in order and formats each value. Enumerations use
 * fixed name arrays whose positions are the enumerator values.
 */
#include "session/settings_name_table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/number_format.h"
#include "common/number_parse.h"
#include "common/text_scan.h"

namespace vb {

namespace {

// Deduces the member's type, so each table line needs only a name, a type tag and the member
// pointer. The variant alternative follows from the pointer's type, not from the tag.
template <class Value>
constexpr SettingEntry entry(std::string_view name, SettingType type, Value Settings::*field) {
  return SettingEntry{name, type, SettingField(field)};
}

// Sorted by name in byte order, so all g_ names come before in_, r_ and snd_. A new entry must go
// in its sorted place, or the static_assert below fails.
constexpr std::array<SettingEntry, kSettingCount> kTable = {{
    entry("g_blood_enabled", SettingType::boolean, &Settings::g_blood_enabled),
    entry("g_debug_bounding_boxes_hierarchy_level_to_show", SettingType::u64, &Settings::g_debug_bounding_boxes_hierarchy_level_to_show),
    entry("g_debug_global_navigation_graph_use_fast_but_incorrect_reachability_check", SettingType::boolean, &Settings::g_debug_global_navigation_graph_use_fast_but_incorrect_reachability_check),
    entry("g_debug_highlight_enemies_seeing_player", SettingType::boolean, &Settings::g_debug_highlight_enemies_seeing_player),
    entry("g_debug_show_entity_attack_targets", SettingType::boolean, &Settings::g_debug_show_entity_attack_targets),
    entry("g_debug_show_entity_bounding_boxes", SettingType::boolean, &Settings::g_debug_show_entity_bounding_boxes),
    entry("g_debug_show_entity_pickup_targets", SettingType::boolean, &Settings::g_debug_show_entity_pickup_targets),
    entry("g_debug_show_entity_target_navigation_graph_nodes", SettingType::boolean, &Settings::g_debug_show_entity_target_navigation_graph_nodes),
    entry("g_debug_show_global_navigation_graph", SettingType::boolean, &Settings::g_debug_show_global_navigation_graph),
    entry("g_debug_show_global_navigation_graph_around_player", SettingType::boolean, &Settings::g_debug_show_global_navigation_graph_around_player),
    entry("g_debug_show_global_navigation_graph_patrolling_points", SettingType::boolean, &Settings::g_debug_show_global_navigation_graph_patrolling_points),
    entry("g_debug_show_player_position_in_quads_hierarchy", SettingType::boolean, &Settings::g_debug_show_player_position_in_quads_hierarchy),
    entry("g_debug_show_quads_hierarchy", SettingType::boolean, &Settings::g_debug_show_quads_hierarchy),
    entry("g_debug_show_room_clusters_hierarchy", SettingType::boolean, &Settings::g_debug_show_room_clusters_hierarchy),
    entry("g_debug_sync_game_logic_steps", SettingType::boolean, &Settings::g_debug_sync_game_logic_steps),
    entry("g_extrapolation_enabled", SettingType::boolean, &Settings::g_extrapolation_enabled),
    entry("g_game_speed", SettingType::f32, &Settings::g_game_speed),
    entry("g_last_played_map_index", SettingType::u32, &Settings::g_last_played_map_index),
    entry("in_always_run", SettingType::boolean, &Settings::in_always_run),
    entry("in_invert_mouse_y_axis", SettingType::boolean, &Settings::in_invert_mouse_y_axis),
    entry("in_key_acid_protection_suit", SettingType::key_code, &Settings::in_key_acid_protection_suit),
    entry("in_key_attack", SettingType::key_code, &Settings::in_key_attack),
    entry("in_key_flashlight_activation", SettingType::key_code, &Settings::in_key_flashlight_activation),
    entry("in_key_infrared_vision_activation", SettingType::key_code, &Settings::in_key_infrared_vision_activation),
    entry("in_key_inventory_next", SettingType::key_code, &Settings::in_key_inventory_next),
    entry("in_key_inventory_previous", SettingType::key_code, &Settings::in_key_inventory_previous),
    entry("in_key_inventory_use", SettingType::key_code, &Settings::in_key_inventory_use),
    entry("in_key_jetpack_activation", SettingType::key_code, &Settings::in_key_jetpack_activation),
    entry("in_key_kick", SettingType::key_code, &Settings::in_key_kick),
    entry("in_key_move_backward", SettingType::key_code, &Settings::in_key_move_backward),
    entry("in_key_move_down", SettingType::key_code, &Settings::in_key_move_down),
    entry("in_key_move_forward", SettingType::key_code, &Settings::in_key_move_forward),
    entry("in_key_move_left", SettingType::key_code, &Settings::in_key_move_left),
    entry("in_key_move_right", SettingType::key_code, &Settings::in_key_move_right),
    entry("in_key_move_up", SettingType::key_code, &Settings::in_key_move_up),
    entry("in_key_next_weapon", SettingType::key_code, &Settings::in_key_next_weapon),
    entry("in_key_night_vision_activation", SettingType::key_code, &Settings::in_key_night_vision_activation),
    entry("in_key_previous_weapon", SettingType::key_code, &Settings::in_key_previous_weapon),
    entry("in_key_turn_down", SettingType::key_code, &Settings::in_key_turn_down),
    entry("in_key_turn_left", SettingType::key_code, &Settings::in_key_turn_left),
    entry("in_key_turn_right", SettingType::key_code, &Settings::in_key_turn_right),
    entry("in_key_turn_up", SettingType::key_code, &Settings::in_key_turn_up),
    entry("in_key_walk_or_run", SettingType::key_code, &Settings::in_key_walk_or_run),
    entry("in_key_weapon_a", SettingType::key_code, &Settings::in_key_weapon_a),
    entry("in_key_weapon_b", SettingType::key_code, &Settings::in_key_weapon_b),
    entry("in_key_weapon_c", SettingType::key_code, &Settings::in_key_weapon_c),
    entry("in_key_weapon_d", SettingType::key_code, &Settings::in_key_weapon_d),
    entry("in_key_weapon_e", SettingType::key_code, &Settings::in_key_weapon_e),
    entry("in_key_weapon_f", SettingType::key_code, &Settings::in_key_weapon_f),
    entry("in_key_weapon_g", SettingType::key_code, &Settings::in_key_weapon_g),
    entry("in_key_weapon_h", SettingType::key_code, &Settings::in_key_weapon_h),
    entry("in_key_weapon_i", SettingType::key_code, &Settings::in_key_weapon_i),
    entry("in_key_weapon_j", SettingType::key_code, &Settings::in_key_weapon_j),
    entry("in_key_weapon_kick", SettingType::key_code, &Settings::in_key_weapon_kick),
    entry("in_key_zoom", SettingType::key_code, &Settings::in_key_zoom),
    entry("in_mouse_enabled", SettingType::boolean, &Settings::in_mouse_enabled),
    entry("in_mouse_sensitivity", SettingType::f32, &Settings::in_mouse_sensitivity),
    entry("r_antialiasing_method", SettingType::antialiasing_method, &Settings::r_antialiasing_method),
    entry("r_brightness_scale", SettingType::f32, &Settings::r_brightness_scale),
    entry("r_caustics_enabled", SettingType::boolean, &Settings::r_caustics_enabled),
    entry("r_crosshair_kind", SettingType::crosshair_kind, &Settings::r_crosshair_kind),
    entry("r_debug_show_room_clusters_bsp_tree", SettingType::boolean, &Settings::r_debug_show_room_clusters_bsp_tree),
    entry("r_debug_show_room_clusters_bsp_tree_projected_leaf_bounds", SettingType::boolean, &Settings::r_debug_show_room_clusters_bsp_tree_projected_leaf_bounds),
    entry("r_debug_show_room_clusters_bsp_tree_projected_portals", SettingType::boolean, &Settings::r_debug_show_room_clusters_bsp_tree_projected_portals),
    entry("r_debug_software_mode_show_thread_subrect_borders", SettingType::boolean, &Settings::r_debug_software_mode_show_thread_subrect_borders),
    entry("r_decals_enabled", SettingType::boolean, &Settings::r_decals_enabled),
    entry("r_display_index", SettingType::u32, &Settings::r_display_index),
    entry("r_dynamic_lights_enabled", SettingType::boolean, &Settings::r_dynamic_lights_enabled),
    entry("r_fixed_crosshair", SettingType::boolean, &Settings::r_fixed_crosshair),
    entry("r_fog_enabled", SettingType::boolean, &Settings::r_fog_enabled),
    entry("r_fullbright", SettingType::boolean, &Settings::r_fullbright),
    entry("r_fullscreen", SettingType::boolean, &Settings::r_fullscreen),
    entry("r_gamma", SettingType::f32, &Settings::r_gamma),
    entry("r_gui_texture_nearest_filter", SettingType::boolean, &Settings::r_gui_texture_nearest_filter),
    entry("r_high_dpi_enabled", SettingType::boolean, &Settings::r_high_dpi_enabled),
    entry("r_hud_position", SettingType::hud_position, &Settings::r_hud_position),
    entry("r_hud_texture_nearest_filter", SettingType::boolean, &Settings::r_hud_texture_nearest_filter),
    entry("r_max_fps", SettingType::u32, &Settings::r_max_fps),
    entry("r_mirror_alpha", SettingType::f32, &Settings::r_mirror_alpha),
    entry("r_mirrors_enabled", SettingType::boolean, &Settings::r_mirrors_enabled),
    entry("r_mode", SettingType::render_mode, &Settings::r_mode),
    entry("r_rain_snow_enabled", SettingType::boolean, &Settings::r_rain_snow_enabled),
    entry("r_screen_height", SettingType::u32, &Settings::r_screen_height),
    entry("r_screen_width", SettingType::u32, &Settings::r_screen_width),
    entry("r_show_fps", SettingType::boolean, &Settings::r_show_fps),
    entry("r_show_stats", SettingType::boolean, &Settings::r_show_stats),
    entry("r_software_mode_num_threads", SettingType::u32, &Settings::r_software_mode_num_threads),
    entry("r_startup_cinematics_enabled", SettingType::boolean, &Settings::r_startup_cinematics_enabled),
    entry("r_texture_anisotropy", SettingType::u32, &Settings::r_texture_anisotropy),
    entry("r_texture_nearest_filter", SettingType::boolean, &Settings::r_texture_nearest_filter),
    entry("r_texture_trilinear_filter", SettingType::boolean, &Settings::r_texture_trilinear_filter),
    entry("r_vsync", SettingType::boolean, &Settings::r_vsync),
    entry("r_water_circle_decals_enabled", SettingType::boolean, &Settings::r_water_circle_decals_enabled),
    entry("snd_ambient_sound_enabled", SettingType::boolean, &Settings::snd_ambient_sound_enabled),
    entry("snd_ambient_volume", SettingType::f32, &Settings::snd_ambient_volume),
    entry("snd_audio_enabled", SettingType::boolean, &Settings::snd_audio_enabled),
    entry("snd_character_voice_enabled", SettingType::boolean, &Settings::snd_character_voice_enabled),
    entry("snd_flip_stereo", SettingType::boolean, &Settings::snd_flip_stereo),
    entry("snd_high_quality", SettingType::boolean, &Settings::snd_high_quality),
    entry("snd_music_volume", SettingType::f32, &Settings::snd_music_volume),
    entry("snd_show_stats", SettingType::boolean, &Settings::snd_show_stats),
    entry("snd_volume", SettingType::f32, &Settings::snd_volume),
}};

// The variant alternative each type is stored in.
constexpr std::size_t field_index_of(SettingType type) {
  // key_code shares alternative 1 with u32 because KeyCode is std::uint32_t, so both are stored as
  // a std::uint32_t Settings::* pointer.
  switch (type) {
    case SettingType::boolean: return 0;
    case SettingType::u32: return 1;
    case SettingType::key_code: return 1;
    case SettingType::u64: return 2;
    case SettingType::f32: return 3;
    case SettingType::render_mode: return 4;
    case SettingType::antialiasing_method: return 5;
    case SettingType::crosshair_kind: return 6;
    case SettingType::hud_position: return 7;
  }
  // Reached only by a value outside the named enumerators; 8 differs from every index returned
  // above.
  return 8;
}

constexpr bool table_is_well_formed() {
  // Runs at compile time. The index check means each std::get in the switches below names the
  // alternative the entry holds, so none can throw std::bad_variant_access for a table entry.
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (kTable[i].field.index() != field_index_of(kTable[i].type)) return false;
    // Strictly increasing names prove the order that lower_bound relies on and also rule out a
    // name listed twice.
    if (i > 0 && !(kTable[i - 1].name < kTable[i].name)) return false;
  }
  return true;
}
// A failure here stops the build, instead of leaving a lookup to miss or a get to throw at run
// time.
static_assert(table_is_well_formed(), "names sorted in byte order, each once; types match fields");

// Each position is the enumerator's value: RenderMode::software is 2 and is written as "Software".
constexpr std::array<std::string_view, 4> kRenderModeNames = {"Random", "OpenGL", "Software", "OpenGLAndSoftware"};
constexpr std::array<std::string_view, 3> kAntialiasingNames = {"None", "SSAA", "FXAA"};
constexpr std::array<std::string_view, 4> kCrosshairNames = {"None", "CrossSmall", "CrossLarge", "LShaped"};
constexpr std::array<std::string_view, 2> kHudPositionNames = {"Bottom", "Top"};

template <class Enum>
std::string_view enum_name(SettingType type, Enum value) {
  const std::span<const std::string_view> names = enum_value_names(type);
  // The record may hold any byte in an enum field. A value past the end of the names, such as
  // RenderMode 7, yields empty text.
  const auto number = static_cast<std::size_t>(value);
  return number < names.size() ? names[number] : std::string_view();
}

template <class Enum>
SettingStore store_enum(Settings& settings, Enum Settings::*field, SettingType type, std::string_view text) {
  const std::span<const std::string_view> names = enum_value_names(type);
  // Matched ignoring ASCII case, so "fxaa" stores AntialiasingMethod::fxaa.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (equal_ignore_ascii_case(text, names[i])) {
      // The position i is cast to Enum, so each array must list its names in enumerator order with
      // no gaps.
      settings.*field = static_cast<Enum>(i);
      return SettingStore::stored;
    }
  }
  // No match returns bad_value without touching the field.
  return SettingStore::bad_value;
}

}  // namespace

// The sorted order is also the line order of the file that settings_file_text writes.
std::span<const SettingEntry, kSettingCount> settings_name_table() { return kTable; }

const SettingEntry* find_setting(std::string_view name) {
  const auto it = std::lower_bound(kTable.begin(), kTable.end(), name,
                                   [](const SettingEntry& e, std::string_view n) { return e.name < n; });
  // lower_bound returns the first entry not less than the name, and the equality test rejects both
  // the end and a mere neighbour. For example, "r_fps" lands on "r_fullbright" and returns null.
  // Key names are compared case-sensitively, unlike enum value names.
  return it != kTable.end() && it->name == name ? &*it : nullptr;
}

std::span<const std::string_view> enum_value_names(SettingType type) {
  switch (type) {
    case SettingType::render_mode: return kRenderModeNames;
    case SettingType::antialiasing_method: return kAntialiasingNames;
    case SettingType::crosshair_kind: return kCrosshairNames;
    case SettingType::hud_position: return kHudPositionNames;
    // Types without a name array get an empty span, so store_enum finds no match and enum_name
    // yields empty text.
    default: return {};
  }
}

std::string setting_value_text(const Settings& settings, const SettingEntry& entry) {
  std::string text;
  switch (entry.type) {
    case SettingType::boolean:
      // Booleans are written as 1 and 0, which store_setting_text reads back through the number
      // parse.
      text.push_back(settings.*std::get<bool Settings::*>(entry.field) ? '1' : '0');
      break;
    case SettingType::u32:
      // Numbers go out through the shared number formatters and come back through the matching
      // whole-token parsers below.
      append_u32_text(text, settings.*std::get<std::uint32_t Settings::*>(entry.field));
      break;
    case SettingType::u64:
      append_u64_text(text, settings.*std::get<std::uint64_t Settings::*>(entry.field));
      break;
    case SettingType::f32:
      append_f32_text(text, settings.*std::get<float Settings::*>(entry.field));
      break;
    case SettingType::render_mode:
      text = enum_name(entry.type, settings.*std::get<RenderMode Settings::*>(entry.field));
      break;
    case SettingType::antialiasing_method:
      text = enum_name(entry.type, settings.*std::get<AntialiasingMethod Settings::*>(entry.field));
      break;
    case SettingType::crosshair_kind:
      text = enum_name(entry.type, settings.*std::get<CrosshairKind Settings::*>(entry.field));
      break;
    case SettingType::hud_position:
      text = enum_name(entry.type, settings.*std::get<HudPosition Settings::*>(entry.field));
      break;
    case SettingType::key_code:
      // A code with no name, such as 600, is written as empty text.
      text = key_code_name(settings.*std::get<std::uint32_t Settings::*>(entry.field));
      break;
  }
  return text;
}

std::optional<std::string> take_setting_value_text(const SettingEntry& entry, std::string_view& rest) {
  // Key names may hold spaces, as in "Left Shift", so a key binding takes every remaining word of
  // the line. An empty result means the line had no value.
  if (entry.type == SettingType::key_code) {
    std::string joined = join_remaining_words(rest);
    if (joined.empty()) return std::nullopt;
    return joined;
  }
  // Other types take a single token, and any words after it on the line are ignored.
  const std::optional<std::string_view> word = next_text_token(rest);
  if (!word) return std::nullopt;
  return std::string(*word);
}

SettingStore store_setting_text(Settings& settings, const SettingEntry& entry, std::string_view text) {
  switch (entry.type) {
    case SettingType::boolean: {
      // Any number is accepted, and any nonzero one means true: "2" stores true, while "true" or
      // "yes" are bad values.
      const std::optional<std::uint32_t> value = parse_whole_token_u32(text);
      if (!value) return SettingStore::bad_value;
      settings.*std::get<bool Settings::*>(entry.field) = *value != 0;
      return SettingStore::stored;
    }
    case SettingType::u32: {
      const std::optional<std::uint32_t> value = parse_whole_token_u32(text);
      // A failed parse returns before the assignment, so a bad value leaves the field as it was;
      // the same holds in each case below.
      if (!value) return SettingStore::bad_value;
      settings.*std::get<std::uint32_t Settings::*>(entry.field) = *value;
      return SettingStore::stored;
    }
    case SettingType::u64: {
      const std::optional<std::uint64_t> value = parse_whole_token_u64(text);
      if (!value) return SettingStore::bad_value;
      settings.*std::get<std::uint64_t Settings::*>(entry.field) = *value;
      return SettingStore::stored;
    }
    case SettingType::f32: {
      std::string_view view = text;
      // parse_f32 consumes from the view, so text left after the number, as in "1.5x", makes the
      // value bad rather than being dropped.
      const std::optional<float> value = parse_f32(view);
      if (!value || !view.empty()) return SettingStore::bad_value;
      // Infinities and NaN parse but are refused with their own code, so no non-finite value
      // enters the record through text.
      if (!std::isfinite(*value)) return SettingStore::not_finite;
      settings.*std::get<float Settings::*>(entry.field) = *value;
      return SettingStore::stored;
    }
    case SettingType::render_mode:
      // Each enum case passes its tag on, so store_enum searches that enumeration's names.
      return store_enum(settings, std::get<RenderMode Settings::*>(entry.field), entry.type, text);
    case SettingType::antialiasing_method:
      return store_enum(settings, std::get<AntialiasingMethod Settings::*>(entry.field), entry.type, text);
    case SettingType::crosshair_kind:
      return store_enum(settings, std::get<CrosshairKind Settings::*>(entry.field), entry.type, text);
    case SettingType::hud_position:
      return store_enum(settings, std::get<HudPosition Settings::*>(entry.field), entry.type, text);
    case SettingType::key_code: {
      // An unknown key name gets its own code, distinct from bad_value, and leaves the binding
      // unchanged.
      const std::optional<KeyCode> code = parse_key_code(text);
      if (!code) return SettingStore::unknown_key;
      // A KeyCode is stored through the std::uint32_t member pointer, the alternative it shares
      // with u32.
      settings.*std::get<std::uint32_t Settings::*>(entry.field) = *code;
      return SettingStore::stored;
    }
  }
  // Reached only for a type value outside the named enumerators.
  return SettingStore::bad_value;
}

}  // namespace vb
