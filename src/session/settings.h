#pragma once

#include <cstddef>
#include <cstdint>

#include "common/borrow_cell.h"
#include "session/key_code.h"

namespace vb {

// The enumerations are stored in one byte each; settings_name_table.h holds their names.
enum class RenderMode : std::uint8_t { random = 0, opengl = 1, software = 2, opengl_and_software = 3 };
enum class AntialiasingMethod : std::uint8_t { none = 0, ssaa = 1, fxaa = 2 };
enum class CrosshairKind : std::uint8_t { none = 0, cross_small = 1, cross_large = 2, l_shaped = 3 };
enum class HudPosition : std::uint8_t { bottom = 0, top = 1 };

// The game program's configuration: 102 settings, each named by its field (console variable and
// settings file key alike). A default-constructed record holds the defaults. The record holds
// any value its types can: whoever uses a setting applies the limits it needs. Plain data,
// copied bit for bit (the software renderer copies it whole every frame).
struct Settings {
  RenderMode r_mode = RenderMode::random;
  AntialiasingMethod r_antialiasing_method = AntialiasingMethod::none;
  bool r_fullscreen = true;
  bool r_vsync = true;
  std::uint32_t r_software_mode_num_threads = 0;  // 0: one per online processor; any count is stored, the renderer bounds it
  std::uint32_t r_max_fps = 240;  // the main loop clamps it to 10..500 and stores that
  std::uint32_t r_screen_width = 0;  // 0: the display's; stored as read, window set-up checks it
  std::uint32_t r_screen_height = 0;  // 0: the display's; stored as read, window set-up checks it
  std::uint32_t r_display_index = 0;  // stored as read; the display choice checks it
  bool r_high_dpi_enabled = true;
  bool r_fullbright = false;
  bool r_show_fps = false;
  bool r_show_stats = false;
  float r_gamma = 1.0f;  // each present clamps it to 0.25..2 (NaN: 1) and stores that
  float r_brightness_scale = 1.125f;
  CrosshairKind r_crosshair_kind = CrosshairKind::cross_small;
  bool r_fixed_crosshair = false;
  HudPosition r_hud_position = HudPosition::bottom;
  bool r_texture_nearest_filter = false;
  std::uint32_t r_texture_anisotropy = 8;  // stored as read; the renderer clamps it to what it supports
  bool r_texture_trilinear_filter = true;
  bool r_dynamic_lights_enabled = true;
  bool r_fog_enabled = true;
  bool r_rain_snow_enabled = true;
  bool r_caustics_enabled = true;
  bool r_decals_enabled = true;
  bool r_water_circle_decals_enabled = true;
  bool r_mirrors_enabled = true;
  float r_mirror_alpha = 0.5f;
  bool r_gui_texture_nearest_filter = false;
  bool r_hud_texture_nearest_filter = false;
  bool r_debug_show_room_clusters_bsp_tree = false;
  bool r_debug_show_room_clusters_bsp_tree_projected_portals = false;
  bool r_debug_show_room_clusters_bsp_tree_projected_leaf_bounds = false;
  bool r_debug_software_mode_show_thread_subrect_borders = false;
  bool r_startup_cinematics_enabled = true;
  bool snd_audio_enabled = true;
  bool snd_high_quality = true;
  bool snd_ambient_sound_enabled = true;
  bool snd_flip_stereo = false;
  bool snd_character_voice_enabled = true;
  float snd_volume = 0.5f;
  float snd_ambient_volume = 0.5f;
  float snd_music_volume = 0.5f;
  bool snd_show_stats = false;
  bool g_extrapolation_enabled = true;
  bool g_blood_enabled = true;
  bool g_debug_show_entity_bounding_boxes = false;
  float g_game_speed = 1.0f;  // used clamped to 0.1..10; the stored value stays
  std::uint32_t g_last_played_map_index = 0;  // 0: the start map; every level start stores its map
  bool g_debug_sync_game_logic_steps = false;
  bool g_debug_highlight_enemies_seeing_player = false;
  bool g_debug_show_entity_target_navigation_graph_nodes = false;
  bool g_debug_show_entity_attack_targets = false;
  bool g_debug_show_entity_pickup_targets = false;
  bool g_debug_show_global_navigation_graph = false;
  bool g_debug_show_global_navigation_graph_around_player = false;
  bool g_debug_show_global_navigation_graph_patrolling_points = false;
  bool g_debug_global_navigation_graph_use_fast_but_incorrect_reachability_check = false;
  bool g_debug_show_quads_hierarchy = false;
  bool g_debug_show_room_clusters_hierarchy = false;
  bool g_debug_show_player_position_in_quads_hierarchy = false;
  std::uint64_t g_debug_bounding_boxes_hierarchy_level_to_show = 0;
  bool in_mouse_enabled = true;
  bool in_invert_mouse_y_axis = false;
  bool in_always_run = true;
  float in_mouse_sensitivity = 0.5f;
  KeyCode in_key_attack = mouse_button_key(1);  // "MOUSE1"
  KeyCode in_key_zoom = mouse_button_key(3);  // "MOUSE3"
  KeyCode in_key_move_forward = 26;  // "W"
  KeyCode in_key_move_backward = 22;  // "S"
  KeyCode in_key_move_left = 4;  // "A"
  KeyCode in_key_move_right = 7;  // "D"
  KeyCode in_key_move_up = 44;  // "Space"
  KeyCode in_key_move_down = 6;  // "C"
  KeyCode in_key_walk_or_run = 225;  // "Left Shift"
  KeyCode in_key_turn_left = 80;  // "Left"
  KeyCode in_key_turn_right = 79;  // "Right"
  KeyCode in_key_turn_up = 82;  // "Up"
  KeyCode in_key_turn_down = 81;  // "Down"
  KeyCode in_key_weapon_kick = 30;  // "1"
  KeyCode in_key_weapon_a = 31;  // "2"
  KeyCode in_key_weapon_b = 32;  // "3"
  KeyCode in_key_weapon_c = 33;  // "4"
  KeyCode in_key_weapon_d = 34;  // "5"
  KeyCode in_key_weapon_e = 35;  // "6"
  KeyCode in_key_weapon_f = 36;  // "7"
  KeyCode in_key_weapon_g = 37;  // "8"
  KeyCode in_key_weapon_h = 38;  // "9"
  KeyCode in_key_weapon_i = 39;  // "0"
  KeyCode in_key_weapon_j = 45;  // "-"
  KeyCode in_key_kick = 27;  // "X"
  KeyCode in_key_next_weapon = kMouseWheelDownKey;  // "MOUSEWHEELDOWN"
  KeyCode in_key_previous_weapon = kMouseWheelUpKey;  // "MOUSEWHEELUP"
  KeyCode in_key_inventory_use = 40;  // "Return"
  KeyCode in_key_inventory_previous = 47;  // "["
  KeyCode in_key_inventory_next = 48;  // "]"
  KeyCode in_key_acid_protection_suit = 8;  // "E"
  KeyCode in_key_night_vision_activation = 17;  // "N"
  KeyCode in_key_infrared_vision_activation = 12;  // "I"
  KeyCode in_key_flashlight_activation = 15;  // "L"
  KeyCode in_key_jetpack_activation = 13;  // "J"

  friend bool operator==(const Settings&, const Settings&) = default;
};

inline constexpr std::size_t kSettingCount = 102;

// The one shared record of the run: readers borrow it shared for one operation, writers
// exclusively for one change, never across frames.
using SharedSettings = BorrowCell<Settings>;

}  // namespace vb
