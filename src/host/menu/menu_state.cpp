#include "host/menu/menu_state.h"

#include <algorithm>
#include <string>

namespace vb {

const std::array<KeyCode Settings::*, kKeyBindingRows> kKeyBindingRowFields = {
    &Settings::in_key_attack,
    &Settings::in_key_zoom,
    &Settings::in_key_move_forward,
    &Settings::in_key_move_backward,
    &Settings::in_key_move_left,
    &Settings::in_key_move_right,
    &Settings::in_key_move_up,
    &Settings::in_key_move_down,
    &Settings::in_key_walk_or_run,
    &Settings::in_key_turn_left,
    &Settings::in_key_turn_right,
    &Settings::in_key_turn_up,
    &Settings::in_key_turn_down,
    &Settings::in_key_kick,
    &Settings::in_key_weapon_kick,
    &Settings::in_key_weapon_a,
    &Settings::in_key_weapon_b,
    &Settings::in_key_weapon_c,
    &Settings::in_key_weapon_d,
    &Settings::in_key_weapon_e,
    &Settings::in_key_weapon_f,
    &Settings::in_key_weapon_g,
    &Settings::in_key_weapon_h,
    &Settings::in_key_weapon_i,
    &Settings::in_key_weapon_j,
    &Settings::in_key_next_weapon,
    &Settings::in_key_previous_weapon,
    &Settings::in_key_inventory_use,
    &Settings::in_key_inventory_previous,
    &Settings::in_key_inventory_next,
    &Settings::in_key_acid_protection_suit,
    &Settings::in_key_night_vision_activation,
    &Settings::in_key_infrared_vision_activation,
    &Settings::in_key_flashlight_activation,
    &Settings::in_key_jetpack_activation,
};

MenuState create_menu_state(std::shared_ptr<SharedSettings> settings, std::shared_ptr<ConsoleLog> log,
                            std::shared_ptr<const StringTable> strings, bool polish, PixelSize window,
                            DisplayModeList displays, bool open) {
  MenuState menu;
  menu.settings = std::move(settings);
  menu.log = std::move(log);
  menu.strings = std::move(strings);
  menu.language_flag = polish;
  menu.page = open ? MenuPage::main : MenuPage::closed;
  menu.window_width = window.width;
  menu.window_height = window.height;
  menu.displays = std::move(displays);
  return menu;
}

SaveSlotName save_slot_name(std::uint32_t slot) {
  const std::string stem = save_slot_stem(slot);
  SaveSlotName name{};
  std::copy_n(stem.begin(), std::min(stem.size(), name.size()), name.begin());
  return name;
}

}  // namespace vb
