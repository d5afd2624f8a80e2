/*
 * Builds a MenuState for tests from fresh shared settings, a console log and a string table
 * holding the given lines, with two displays of three modes and one mode. key sends one scancode
 * through apply_menu_key. values copies the settings under a shared borrow, and change edits them
 * in place under an exclusive borrow.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/console_log.h"
#include "host/menu/menu_input.h"
#include "host/menu/menu_state.h"

namespace vb::test {

// A menu over its own settings, a 640 x 480 window and two displays; TEXT.STD as given.
struct MenuRig {
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  std::shared_ptr<ConsoleLog> log = std::make_shared<ConsoleLog>();
  MenuState menu;

  explicit MenuRig(std::vector<std::string> strings = {}, bool polish = false, PixelSize window = {640, 480}) {
    auto table = std::make_shared<StringTable>();
    table->lines = std::move(strings);
    menu = create_menu_state(settings, log, table, polish, window,
                             DisplayModeList{{{640, 480}, {800, 600}, {1024, 768}}, {{1920, 1080}}}, true);
  }

  MenuKeyResult key(std::uint32_t scancode, bool alive = true, bool present = true) {
    return apply_menu_key(menu, scancode, alive, present);
  }
  Settings values() const { return *settings->borrow(); }
  template <class Change>
  void change(Change change_settings) {
    change_settings(*settings->borrow_exclusive());
  }
};

}  // namespace vb::test
