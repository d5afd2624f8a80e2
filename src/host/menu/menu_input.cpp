#include "host/menu/menu_input.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "host/menu/menu_value_edits.h"
#include "host/menu/save_slot_scan.h"
#include "sound/audio_processor.h"

namespace vb {

namespace {

constexpr std::uint32_t kMainRows = 6;
constexpr std::uint32_t kSkillRows = 4;
constexpr std::uint32_t kOptionsRows = 8;
constexpr std::uint32_t kControlsRows = 4;
constexpr std::uint32_t kVideoRows = 7;
constexpr std::uint32_t kSoundRows = 7;
constexpr std::uint32_t kGraphicsRows = 15;
constexpr std::uint32_t kLastSaveSlot = 13;
constexpr std::uint32_t kLastBindingRow = kKeyBindingRows - 1;
constexpr std::uint32_t kLastBindingScroll = kKeyBindingRows - kVisibleBindingRows;

constexpr std::array<bool Settings::*, kControlsRows> kControlsSwitches = {
    nullptr, &Settings::in_mouse_enabled, &Settings::in_invert_mouse_y_axis, &Settings::in_always_run};
constexpr std::array<bool Settings::*, kSoundRows> kSoundSwitches = {
    &Settings::snd_audio_enabled, &Settings::snd_ambient_sound_enabled, nullptr, nullptr, nullptr,
    &Settings::snd_character_voice_enabled, &Settings::snd_flip_stereo};
constexpr std::array<float Settings::*, kSoundRows> kSoundLevels = {
    nullptr, nullptr, &Settings::snd_volume, &Settings::snd_ambient_volume, &Settings::snd_music_volume, nullptr, nullptr};
constexpr std::array<bool Settings::*, kGraphicsRows> kGraphicsSwitches = {
    &Settings::r_fog_enabled,
    &Settings::r_mirrors_enabled,
    nullptr,
    &Settings::r_rain_snow_enabled,
    &Settings::r_caustics_enabled,
    &Settings::r_decals_enabled,
    &Settings::r_water_circle_decals_enabled,
    &Settings::r_dynamic_lights_enabled,
    &Settings::g_blood_enabled,
    &Settings::r_texture_trilinear_filter,
    nullptr,
    &Settings::r_texture_nearest_filter,
    &Settings::r_hud_texture_nearest_filter,
    &Settings::r_gui_texture_nearest_filter,
    nullptr};
constexpr std::uint32_t kGraphicsMirrorAlphaRow = 2;
constexpr std::uint32_t kGraphicsAnisotropyRow = 10;
constexpr std::uint32_t kGraphicsAntialiasingRow = 14;

// One edit of the settings, with the record held exclusively for just that change.
template <class Edit>
void edit_settings(MenuState& menu, Edit edit) {
  const SharedSettings::Exclusive settings = menu.settings->borrow_exclusive();
  edit(*settings);
}

void toggle(MenuState& menu, bool Settings::*field) {
  edit_settings(menu, [&](Settings& s) { s.*field = !(s.*field); });
}

MenuKeyResult with_sound() { return MenuKeyResult{MenuAction{}, true}; }
MenuKeyResult silent() { return MenuKeyResult{}; }

// A function key that opens a page ends typing and key capture.
void open_by_function_key(MenuState& menu, MenuPage page) {
  menu.page = page;
  menu.typing = false;
  menu.capturing = false;
}

void enter_load_page(MenuState& menu) {
  menu.page = MenuPage::load;
  scan_save_slots(menu);
}

// The save page never selects the autosave slot 0.
void enter_save_page(MenuState& menu) {
  menu.page = MenuPage::save;
  scan_save_slots(menu);
  if (menu.slot_row == 0) menu.slot_row = 1;
}

void enter_confirm_quit(MenuState& menu) {
  menu.page = MenuPage::confirm_quit;
  choose_quit_picture(menu);
}

std::uint32_t wrap_step(std::uint32_t row, std::uint32_t rows, bool down) {
  if (row >= rows) row = rows - 1;
  if (down) return row + 1 < rows ? row + 1 : 0;
  return row == 0 ? rows - 1 : row - 1;
}

MenuKeyResult escape(MenuState& menu) {
  switch (menu.page) {
    case MenuPage::closed:
      menu.page = MenuPage::main;
      break;
    case MenuPage::main:
    case MenuPage::help:
      menu.page = MenuPage::closed;
      break;
    case MenuPage::save:
      if (menu.typing) {
        menu.typing = false;
      } else {
        menu.page = MenuPage::main;
      }
      break;
    case MenuPage::controls:
    case MenuPage::video:
    case MenuPage::sound:
    case MenuPage::graphics:
    case MenuPage::parental_lock:
      menu.page = MenuPage::options;
      break;
    case MenuPage::key_bindings:
      if (menu.capturing) {
        menu.capturing = false;
      } else {
        menu.page = MenuPage::controls;
      }
      break;
    default:
      menu.page = MenuPage::main;
      break;
  }
  return with_sound();
}

// Left (forward false) or Right on the pages with values; Enter on some rows acts the same.
MenuKeyResult left_right(MenuState& menu, std::uint32_t key, bool forward) {
  switch (menu.page) {
    case MenuPage::options:
      switch (menu.options_row) {
        case 3:
          edit_settings(menu, [&](Settings& s) {
            s.in_mouse_sensitivity = forward ? level_up(s.in_mouse_sensitivity) : level_down(s.in_mouse_sensitivity);
          });
          return with_sound();
        case 4:
          edit_settings(menu, [](Settings& s) { s.r_hud_position = toggle_hud_position(s.r_hud_position); });
          return with_sound();
        case 5:
          edit_settings(menu, [&](Settings& s) {
            s.r_crosshair_kind = forward ? crosshair_forward(s.r_crosshair_kind) : crosshair_backward(s.r_crosshair_kind);
          });
          return with_sound();
        default:
          return silent();
      }
    case MenuPage::controls:
      if (menu.controls_row >= 1 && menu.controls_row < kControlsRows) {
        toggle(menu, kControlsSwitches[menu.controls_row]);
        return with_sound();
      }
      return silent();
    case MenuPage::key_bindings:
      assign_captured_key(menu, key);
      return silent();
    case MenuPage::video:
      switch (menu.video_row) {
        case 0:
          toggle(menu, &Settings::r_fullscreen);
          return with_sound();
        case 1: {
          const std::size_t displays = menu.displays.size();
          edit_settings(menu, [&](Settings& s) {
            const std::optional<std::uint32_t> index = forward ? display_index_up(s.r_display_index, displays)
                                                               : display_index_down(s.r_display_index, displays);
            if (index) s.r_display_index = *index;
          });
          select_current_display_mode(menu);
          return with_sound();
        }
        case 2:
          if (forward) {
            next_display_mode(menu);
          } else {
            previous_display_mode(menu);
          }
          return with_sound();
        case 3:
          toggle(menu, &Settings::r_vsync);
          return with_sound();
        case 4:
          edit_settings(menu, [](Settings& s) { s.r_mode = switch_render_mode(s.r_mode); });
          return with_sound();
        case 5:
          edit_settings(menu, [&](Settings& s) {
            s.r_gamma = forward ? eighth_up(s.r_gamma, kGammaHighest) : eighth_down(s.r_gamma, kGammaLowest);
          });
          return with_sound();
        case 6:
          edit_settings(menu, [&](Settings& s) {
            s.r_brightness_scale = forward ? eighth_up(s.r_brightness_scale, kBrightnessHighest)
                                           : eighth_down(s.r_brightness_scale, kBrightnessLowest);
          });
          return with_sound();
        default:
          return silent();
      }
    case MenuPage::sound:
      if (menu.sound_row >= kSoundRows) return silent();
      if (bool Settings::*field = kSoundSwitches[menu.sound_row]) {
        toggle(menu, field);
      } else {
        float Settings::*level = kSoundLevels[menu.sound_row];
        edit_settings(menu, [&](Settings& s) { s.*level = forward ? level_up(s.*level) : level_down(s.*level); });
      }
      return with_sound();
    case MenuPage::graphics:
      if (menu.graphics_row >= kGraphicsRows) return silent();
      if (bool Settings::*field = kGraphicsSwitches[menu.graphics_row]) {
        toggle(menu, field);
      } else if (menu.graphics_row == kGraphicsMirrorAlphaRow) {
        edit_settings(menu, [&](Settings& s) {
          s.r_mirror_alpha = forward ? sixteenth_up(s.r_mirror_alpha) : sixteenth_down(s.r_mirror_alpha);
        });
      } else if (menu.graphics_row == kGraphicsAnisotropyRow) {
        edit_settings(menu, [&](Settings& s) {
          s.r_texture_anisotropy = forward ? anisotropy_up(s.r_texture_anisotropy) : anisotropy_down(s.r_texture_anisotropy);
        });
      } else {
        edit_settings(menu, [&](Settings& s) {
          s.r_antialiasing_method = forward ? antialiasing_forward(s.r_antialiasing_method)
                                            : antialiasing_backward(s.r_antialiasing_method);
        });
      }
      return with_sound();
    default:
      return silent();
  }
}

MenuKeyResult enter(MenuState& menu, bool player_alive, bool game_present) {
  switch (menu.page) {
    case MenuPage::main:
      switch (menu.main_row) {
        case 0:
          menu.page = game_present ? MenuPage::confirm_new_game : MenuPage::skill;
          return with_sound();
        case 1:
          enter_load_page(menu);
          return with_sound();
        case 2:
          if (!player_alive) return silent();
          enter_save_page(menu);
          return with_sound();
        case 3:
          menu.page = MenuPage::multiplayer;
          return with_sound();
        case 4:
          menu.page = MenuPage::options;
          return with_sound();
        case 5:
          enter_confirm_quit(menu);
          return with_sound();
        default:
          return silent();
      }
    case MenuPage::skill: {
      menu.page = MenuPage::closed;
      MenuKeyResult result = with_sound();
      result.action.kind = MenuActionKind::new_game;
      result.action.skill = menu.skill_row;
      return result;
    }
    case MenuPage::load: {
      if (menu.slot_row >= kSaveSlotCount || !menu.slots[menu.slot_row].valid) return silent();
      menu.page = MenuPage::closed;
      MenuKeyResult result = with_sound();
      result.action.kind = MenuActionKind::load_slot;
      result.action.slot = save_slot_name(menu.slot_row);
      return result;
    }
    case MenuPage::save: {
      MenuKeyResult result = with_sound();
      if (menu.typing) {
        menu.typing = false;
        menu.page = MenuPage::closed;
        result.action.kind = MenuActionKind::save_slot;
        result.action.slot = save_slot_name(menu.slot_row);
        result.action.title = menu.typed_title;
        return result;
      }
      const bool valid = menu.slot_row < kSaveSlotCount && menu.slots[menu.slot_row].valid;
      menu.typed_title = valid ? menu.slots[menu.slot_row].summary.title : SaveTitle{};
      menu.typing = true;
      return result;
    }
    case MenuPage::options:
      switch (menu.options_row) {
        case 0:
          menu.page = MenuPage::controls;
          return with_sound();
        case 1:
          menu.page = MenuPage::video;
          select_current_display_mode(menu);
          return with_sound();
        case 2:
          menu.page = MenuPage::sound;
          return with_sound();
        case 4:
        case 5:
          return left_right(menu, menu_key::enter, true);
        case 6:
          menu.page = MenuPage::parental_lock;
          return with_sound();
        case 7:
          menu.page = MenuPage::graphics;
          return with_sound();
        default:
          return silent();
      }
    case MenuPage::controls:
      if (menu.controls_row == 0) {
        menu.page = MenuPage::key_bindings;
        return with_sound();
      }
      return left_right(menu, menu_key::enter, true);
    case MenuPage::key_bindings:
      if (menu.capturing) {
        assign_captured_key(menu, menu_key::enter);
      } else {
        menu.capturing = true;
      }
      return silent();
    case MenuPage::video:
      if (menu.video_row <= 4) return left_right(menu, menu_key::enter, true);
      return silent();
    case MenuPage::sound:
      if (menu.sound_row < kSoundRows && kSoundSwitches[menu.sound_row] != nullptr) {
        return left_right(menu, menu_key::enter, true);
      }
      return silent();
    case MenuPage::graphics:
      if (menu.graphics_row == kGraphicsMirrorAlphaRow || menu.graphics_row == kGraphicsAnisotropyRow) return silent();
      return left_right(menu, menu_key::enter, true);
    case MenuPage::confirm_new_game:
      menu.page = MenuPage::skill;
      return with_sound();
    case MenuPage::confirm_quit: {
      MenuKeyResult result;
      result.action.kind = MenuActionKind::quit;
      return result;
    }
    default:
      return silent();
  }
}

MenuKeyResult up_down(MenuState& menu, std::uint32_t key, bool down) {
  const auto move = [&](std::uint32_t& row, std::uint32_t rows) {
    row = wrap_step(row, rows, down);
    return with_sound();
  };
  switch (menu.page) {
    case MenuPage::main:
      return move(menu.main_row, kMainRows);
    case MenuPage::skill:
      return move(menu.skill_row, kSkillRows);
    case MenuPage::load:
      return move(menu.slot_row, kSaveSlotCount);
    case MenuPage::options:
      return move(menu.options_row, kOptionsRows);
    case MenuPage::controls:
      return move(menu.controls_row, kControlsRows);
    case MenuPage::video:
      return move(menu.video_row, kVideoRows);
    case MenuPage::sound:
      return move(menu.sound_row, kSoundRows);
    case MenuPage::graphics:
      return move(menu.graphics_row, kGraphicsRows);
    case MenuPage::save:
      if (menu.typing) return silent();
      if (down) {
        menu.slot_row = menu.slot_row >= kLastSaveSlot ? 1 : menu.slot_row + 1;
      } else {
        menu.slot_row = menu.slot_row <= 1 ? kLastSaveSlot : menu.slot_row - 1;
      }
      return with_sound();
    case MenuPage::key_bindings:
      if (menu.capturing) {
        assign_captured_key(menu, key);
        return silent();
      }
      if (down) {
        if (menu.binding_row >= kLastBindingRow) {
          menu.binding_row = 0;
          menu.binding_scroll = 0;
        } else {
          ++menu.binding_row;
          if (menu.binding_row >= menu.binding_scroll + 9 && menu.binding_scroll <= kLastBindingScroll - 1) {
            ++menu.binding_scroll;
          }
        }
      } else {
        if (menu.binding_row == 0) {
          menu.binding_row = kLastBindingRow;
          menu.binding_scroll = kLastBindingScroll;
        } else {
          --menu.binding_row;
          if (menu.binding_scroll > 0 && menu.binding_row <= menu.binding_scroll) --menu.binding_scroll;
        }
      }
      return with_sound();
    default:
      return silent();
  }
}

bool is_function_key(std::uint32_t key) {
  return (key >= menu_key::f1 && key <= menu_key::f12) || (key >= menu_key::f13 && key <= menu_key::f24);
}

}  // namespace

MenuKeyResult apply_menu_key(MenuState& menu, std::uint32_t key, bool player_alive, bool game_present) {
  if (key == menu_key::escape) return escape(menu);
  if (key == menu_key::f(1)) {
    if (menu.page == MenuPage::help) return silent();
    open_by_function_key(menu, MenuPage::help);
    return with_sound();
  }
  if (key == menu_key::f(2)) {
    edit_settings(menu, [](Settings& s) { s.r_hud_position = toggle_hud_position(s.r_hud_position); });
    return with_sound();
  }
  if (key == menu_key::f(3)) {
    if (menu.page == MenuPage::video) return silent();
    open_by_function_key(menu, MenuPage::video);
    return with_sound();
  }
  if (key == menu_key::f(5)) {
    edit_settings(menu, [](Settings& s) { s.r_crosshair_kind = crosshair_forward(s.r_crosshair_kind); });
    return with_sound();
  }
  if (key == menu_key::f(6)) {
    if (menu.page == MenuPage::save || !player_alive) return silent();
    open_by_function_key(menu, MenuPage::save);
    enter_save_page(menu);
    return with_sound();
  }
  if (key == menu_key::f(7)) {
    if (menu.page == MenuPage::load) return silent();
    open_by_function_key(menu, MenuPage::load);
    enter_load_page(menu);
    return with_sound();
  }
  if (key == menu_key::f(10)) {
    if (menu.page == MenuPage::confirm_quit) return silent();
    open_by_function_key(menu, MenuPage::confirm_quit);
    enter_confirm_quit(menu);
    return with_sound();
  }
  if (key == menu_key::n && (menu.page == MenuPage::confirm_new_game || menu.page == MenuPage::confirm_quit)) {
    menu.page = MenuPage::main;
    return with_sound();
  }
  if (key == menu_key::y && menu.page == MenuPage::confirm_new_game) {
    menu.page = MenuPage::skill;
    return with_sound();
  }
  if (key == menu_key::y && menu.page == MenuPage::confirm_quit) {
    MenuKeyResult result;
    result.action.kind = MenuActionKind::quit;
    return result;
  }
  if (key == menu_key::backspace) {
    if (menu.page == MenuPage::save && menu.typing) {
      const auto last = std::find_if(menu.typed_title.rbegin(), menu.typed_title.rend(), [](std::uint8_t c) { return c != 0; });
      if (last != menu.typed_title.rend()) *last = 0;
    }
    return silent();
  }
  if (key == menu_key::grave || is_function_key(key)) return silent();
  switch (key) {
    case menu_key::enter:
      return enter(menu, player_alive, game_present);
    case menu_key::left:
      return left_right(menu, key, false);
    case menu_key::right:
      return left_right(menu, key, true);
    case menu_key::up:
      return up_down(menu, key, false);
    case menu_key::down:
      return up_down(menu, key, true);
    default:
      assign_captured_key(menu, key);
      return silent();
  }
}

MenuAction menu_handle_key(MenuState& menu, std::uint32_t key, bool player_alive, bool game_present,
                           AudioProcessor& audio) {
  const MenuKeyResult result = apply_menu_key(menu, key, player_alive, game_present);
  // After the change, so that a volume just set is the one heard.
  if (result.sound) play_menu_sound(audio);
  return result.action;
}

void assign_captured_key(MenuState& menu, KeyCode key) {
  if (!menu.capturing) return;
  edit_settings(menu, [&](Settings& s) {
    for (KeyCode Settings::*binding : kKeyBindingRowFields) {
      if (s.*binding == key) s.*binding = kNoKey;
    }
    if (menu.binding_row < kKeyBindingRows) s.*kKeyBindingRowFields[menu.binding_row] = key;
  });
  menu.capturing = false;
}

void menu_handle_text(MenuState& menu, std::string_view text) {
  if (menu.page != MenuPage::save || !menu.typing) return;
  std::size_t at = static_cast<std::size_t>(std::find(menu.typed_title.begin(), menu.typed_title.end(), 0) -
                                            menu.typed_title.begin());
  for (char c : text) {
    if (c == '\0' || at >= menu.typed_title.size()) break;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == ' ' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) menu.typed_title[at++] = static_cast<std::uint8_t>(c);
  }
}

void select_current_display_mode(MenuState& menu) {
  menu.mode_row = 0;
  const SharedSettings::Shared settings = menu.settings->borrow();
  if (settings->r_display_index >= menu.displays.size()) return;
  const std::vector<PixelSize>& modes = menu.displays[settings->r_display_index];
  const PixelSize wanted{settings->r_screen_width, settings->r_screen_height};
  const auto found = std::find(modes.begin(), modes.end(), wanted);
  if (found != modes.end()) menu.mode_row = static_cast<std::uint32_t>(found - modes.begin());
}

namespace {

void step_display_mode(MenuState& menu, bool forward) {
  edit_settings(menu, [&](Settings& s) {
    if (s.r_display_index >= menu.displays.size()) return;
    const std::vector<PixelSize>& modes = menu.displays[s.r_display_index];
    if (modes.empty()) return;
    const auto count = static_cast<std::uint32_t>(modes.size());
    if (forward) {
      menu.mode_row = menu.mode_row + 1 < count ? menu.mode_row + 1 : 0;
    } else {
      menu.mode_row = menu.mode_row == 0 || menu.mode_row >= count ? count - 1 : menu.mode_row - 1;
    }
    s.r_screen_width = modes[menu.mode_row].width;
    s.r_screen_height = modes[menu.mode_row].height;
  });
}

}  // namespace

void next_display_mode(MenuState& menu) { step_display_mode(menu, true); }

void previous_display_mode(MenuState& menu) { step_display_mode(menu, false); }

void choose_quit_picture(MenuState& menu) {
  const std::uint32_t v = saturating_f32_to_u32(f32_trunc(menu.menu_time * 17.0f));
  const std::uint32_t c = v % 8;
  menu.quit_picture = c == menu.quit_picture ? (v + 1) % 8 : c;
}

}  // namespace vb
