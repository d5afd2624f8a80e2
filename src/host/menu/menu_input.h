#pragma once

#include <cstdint>
#include <string_view>

#include "host/menu/menu_state.h"
#include "session/key_code.h"

namespace vb {

struct AudioProcessor;

// SDL scancodes the menu acts on.
namespace menu_key {
inline constexpr std::uint32_t n = 17;
inline constexpr std::uint32_t y = 28;
inline constexpr std::uint32_t enter = 40;
inline constexpr std::uint32_t escape = 41;
inline constexpr std::uint32_t backspace = 42;
inline constexpr std::uint32_t grave = 53;
inline constexpr std::uint32_t f1 = 58;
inline constexpr std::uint32_t f12 = 69;
inline constexpr std::uint32_t right = 79;
inline constexpr std::uint32_t left = 80;
inline constexpr std::uint32_t down = 81;
inline constexpr std::uint32_t up = 82;
inline constexpr std::uint32_t f13 = 104;
inline constexpr std::uint32_t f24 = 115;
constexpr std::uint32_t f(std::uint32_t n) { return n <= 12 ? f1 + n - 1 : f13 + n - 13; }
}  // namespace menu_key

// What one key did: the action for the host and whether the menu's click sounds.
struct MenuKeyResult {
  MenuAction action;
  bool sound = false;
};

// One key-down event (a scancode) for the menu: moves between pages and rows, edits settings,
// captures a key for a binding, starts and ends save-title typing, and names the game action
// the host must carry out. `game_present`: a game runs outside spectator mode; `player_alive`:
// and its player lives.
MenuKeyResult apply_menu_key(MenuState& menu, std::uint32_t key, bool player_alive, bool game_present);

// apply_menu_key, with the click played on the sound front end.
MenuAction menu_handle_key(MenuState& menu, std::uint32_t key, bool player_alive, bool game_present,
                           AudioProcessor& audio);

// While a key is being captured: every binding that holds `key` is unbound, the current row's
// binding takes it, and the capture ends. Otherwise nothing.
void assign_captured_key(MenuState& menu, KeyCode key);

// The text of one text-input event while a save title is typed: appended up to 16
// characters, space, a-z and 0-9 as they are, A-Z in lower case, every other byte dropped.
void menu_handle_text(MenuState& menu, std::string_view text);

// The video page's mode row: the current display's first mode of the size the settings ask
// for, else 0.
void select_current_display_mode(MenuState& menu);
// The current display's next or previous mode, wrapping; its size goes into the settings.
void next_display_mode(MenuState& menu);
void previous_display_mode(MenuState& menu);

// The strip of the quit picture: menu_time x 17 modulo 8, never the one shown last time.
void choose_quit_picture(MenuState& menu);

}  // namespace vb
