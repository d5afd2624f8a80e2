/*
 * Builds the start-up menu from its shared services and window size, and turns a slot number into
 * the fixed six-char name that menu actions carry.
 */
#include "host/menu/menu_state.h"

#include <algorithm>
#include <string>

namespace vb {

MenuState create_menu_state(std::shared_ptr<SharedSettings> settings, std::shared_ptr<ConsoleLog> log,
                            std::shared_ptr<const StringTable> strings, bool polish, PixelSize window,
                            DisplayModeList displays, bool open) {
  // Every field not set here keeps its MenuState default: all rows 0, no slots scanned, no quit
  // picture chosen.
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
  // At most six chars of the stem are copied; a shorter stem leaves the zeros of the
  // value-initialised array after it.
  std::copy_n(stem.begin(), std::min(stem.size(), name.size()), name.begin());
  return name;
}

}  // namespace vb
