/*
 * Checks how the menu reacts to keys and typed text: which page it moves to, which game action it
 * returns, whether it asks for a click sound, and how it edits settings. MenuRig holds a menu
 * state wired to its own settings. rig.key forwards a key together with the player-alive and
 * game-present flags, values() reads the settings back and change() edits them before a key is
 * pressed. The parameterised KeyCase tables run one key on one page after a Setup function has
 * shaped the state. The plain tests cover action payloads, title typing, cursor wrapping and
 * scrolling, key capture, value edits, display modes, the quit picture and the click on the sound
 * front end.
 */
#include "host/menu/menu_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "menu_rig.h"
#include "sound/front_end_fixture.h"

namespace vb {
namespace {

using test::MenuRig;
namespace key = menu_key;

using Setup = std::function<void(MenuState&)>;
// Leaves the state as the rig built it, for cases that need only the starting page.
const Setup kAsIs = [](MenuState&) {};
// Builds a Setup that sets one cursor field, chosen by pointer to member, so one helper serves
// every page's row. The lambda captures both arguments by value, so it stays valid after rows
// returns.
Setup rows(std::uint32_t MenuState::*row, std::uint32_t value) {
  return [=](MenuState& m) { m.*row = value; };
}
// Puts the save page into title typing on slot 3, so Escape, F6, Enter and Backspace can be
// checked mid-typing.
const Setup kTyping = [](MenuState& m) {
  m.typing = true;
  m.slot_row = 3;
};
// Puts the key-bindings page into key capture, so the next key is treated as a binding.
const Setup kCapturing = [](MenuState& m) { m.capturing = true; };

// One table row: the starting page, a setup, the key, and the expected page, action and click. The
// defaults give the common case, where the key causes no action, clicks, the player is alive and a
// game is present.
struct KeyCase {
  // Label for the case; the test body never reads it.
  const char* what;
  MenuPage from;
  Setup setup;
  std::uint32_t key;
  MenuPage to;
  MenuActionKind action = MenuActionKind::no_action;
  // Expected click flag from the key result; false marks keys that change nothing or are refused.
  bool sound = true;
  // Passed to rig.key as the alive flag; false makes F6 and the Save row refuse to open the save
  // page.
  bool alive = true;
  // Passed to rig.key as the present flag; false lets New Game skip the confirmation page.
  bool present = true;
};

// Parameterised fixture so that every INSTANTIATE block below runs the same body.
class MenuKeys : public ::testing::TestWithParam<KeyCase> {};

// Runs one KeyCase and compares the page, the action kind and the click flag.
TEST_P(MenuKeys, MoveToTheNextPageWithTheirActionAndSound) {
  const KeyCase& c = GetParam();
  MenuRig rig;
  rig.menu.page = c.from;
  // Runs after the page is set, so a setup can depend on the page without resetting it.
  c.setup(rig.menu);
  // alive and present come from the case, so the same key can be checked with and without a living
  // player or a running game.
  const MenuKeyResult result = rig.key(c.key, c.alive, c.present);
  EXPECT_EQ(rig.menu.page, c.to);
  EXPECT_EQ(result.action.kind, c.action);
  EXPECT_EQ(result.sound, c.sound);
  // A game action always comes with the menu closed.
  if (result.action.kind != MenuActionKind::no_action && result.action.kind != MenuActionKind::quit) {
    // Quit is excluded because the Y and Enter cases on confirm_quit expect the page to stay put.
    EXPECT_EQ(rig.menu.page, MenuPage::closed);
  }
}

using P = MenuPage;
using A = MenuActionKind;

// Escape opens the main page from closed and closes main and help. Each other page steps up one
// level: the option subpages go to options, key bindings go to controls, and the rest go to main.
// Typing or capture is ended first, and the page is kept.
INSTANTIATE_TEST_SUITE_P(
    Escape, MenuKeys,
    ::testing::Values(KeyCase{"opens", P::closed, kAsIs, key::escape, P::main},
                      KeyCase{"main closes", P::main, kAsIs, key::escape, P::closed},
                      KeyCase{"help closes", P::help, kAsIs, key::escape, P::closed},
                      KeyCase{"ends typing first", P::save, kTyping, key::escape, P::save},
                      KeyCase{"save", P::save, kAsIs, key::escape, P::main},
                      KeyCase{"controls", P::controls, kAsIs, key::escape, P::options},
                      KeyCase{"video", P::video, kAsIs, key::escape, P::options},
                      KeyCase{"sound", P::sound, kAsIs, key::escape, P::options},
                      KeyCase{"graphics", P::graphics, kAsIs, key::escape, P::options},
                      KeyCase{"parental lock", P::parental_lock, kAsIs, key::escape, P::options},
                      KeyCase{"ends capture first", P::key_bindings, kCapturing, key::escape, P::key_bindings},
                      KeyCase{"key bindings", P::key_bindings, kAsIs, key::escape, P::controls},
                      KeyCase{"skill", P::skill, kAsIs, key::escape, P::main},
                      KeyCase{"load", P::load, kAsIs, key::escape, P::main},
                      KeyCase{"multiplayer", P::multiplayer, kAsIs, key::escape, P::main},
                      KeyCase{"options", P::options, kAsIs, key::escape, P::main},
                      KeyCase{"confirm new game", P::confirm_new_game, kAsIs, key::escape, P::main},
                      KeyCase{"confirm quit", P::confirm_quit, kAsIs, key::escape, P::main}));

// F1, F3, F6, F7 and F10 jump to help, video, save, load and confirm-quit. Pressing the key of the
// page already shown stays silent. F2 and F5 click but keep the page. F6 with a dead player is
// refused, and F4, F8, F9, F11 to F24 and grave are silent no-ops.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, MenuKeys,
    ::testing::Values(KeyCase{"F1 help", P::closed, kAsIs, key::f(1), P::help},
                      KeyCase{"F1 on help", P::help, kAsIs, key::f(1), P::help, A::no_action, false},
                      KeyCase{"F2 keeps the page", P::key_bindings, kCapturing, key::f(2), P::key_bindings},
                      KeyCase{"F3 video", P::main, kAsIs, key::f(3), P::video},
                      KeyCase{"F3 on video", P::video, kAsIs, key::f(3), P::video, A::no_action, false},
                      KeyCase{"F5 keeps the page", P::options, kAsIs, key::f(5), P::options},
                      KeyCase{"F6 save", P::closed, kAsIs, key::f(6), P::save},
                      KeyCase{"F6 dead player", P::closed, kAsIs, key::f(6), P::closed, A::no_action, false, false},
                      KeyCase{"F6 on save", P::save, kTyping, key::f(6), P::save, A::no_action, false},
                      KeyCase{"F7 load", P::closed, kAsIs, key::f(7), P::load},
                      KeyCase{"F7 on load", P::load, kAsIs, key::f(7), P::load, A::no_action, false},
                      KeyCase{"F10 confirm quit", P::sound, kAsIs, key::f(10), P::confirm_quit},
                      KeyCase{"F10 on confirm quit", P::confirm_quit, kAsIs, key::f(10), P::confirm_quit, A::no_action, false},
                      KeyCase{"F4", P::main, kAsIs, key::f(4), P::main, A::no_action, false},
                      KeyCase{"F8", P::main, kAsIs, key::f(8), P::main, A::no_action, false},
                      KeyCase{"F9", P::main, kAsIs, key::f(9), P::main, A::no_action, false},
                      KeyCase{"F11", P::main, kAsIs, key::f(11), P::main, A::no_action, false},
                      KeyCase{"F12", P::main, kAsIs, key::f(12), P::main, A::no_action, false},
                      KeyCase{"F13", P::closed, kAsIs, key::f(13), P::closed, A::no_action, false},
                      KeyCase{"F24", P::closed, kAsIs, key::f(24), P::closed, A::no_action, false},
                      KeyCase{"grave", P::main, kAsIs, key::grave, P::main, A::no_action, false}));

// N returns to main from either confirmation page and is silent elsewhere. Y and Enter on the
// new-game question go to the skill page. On the quit question they return the quit action with no
// click and leave the page on confirm_quit. Y elsewhere does nothing.
INSTANTIATE_TEST_SUITE_P(
    Confirmations, MenuKeys,
    ::testing::Values(KeyCase{"N on new game", P::confirm_new_game, kAsIs, key::n, P::main},
                      KeyCase{"N on quit", P::confirm_quit, kAsIs, key::n, P::main},
                      KeyCase{"N elsewhere", P::main, kAsIs, key::n, P::main, A::no_action, false},
                      KeyCase{"Y on new game", P::confirm_new_game, kAsIs, key::y, P::skill},
                      KeyCase{"Y on quit", P::confirm_quit, kAsIs, key::y, P::confirm_quit, A::quit, false},
                      KeyCase{"Y elsewhere", P::options, kAsIs, key::y, P::options, A::no_action, false},
                      KeyCase{"Enter on new game", P::confirm_new_game, kAsIs, key::enter, P::skill},
                      KeyCase{"Enter on quit", P::confirm_quit, kAsIs, key::enter, P::confirm_quit, A::quit, false}));

// Enter follows the row under the cursor. Main rows 0 to 5 lead to new game, load, save,
// multiplayer, options and quit. New game asks first only while a game is present, and a dead
// player cannot open save. Skill, a valid load slot and a finished title return actions and close
// the menu. Switch rows click in place. Sensitivity, gamma, volume, mirror alpha and anisotropy
// rows are silent on Enter. Pages without rows ignore it.
INSTANTIATE_TEST_SUITE_P(
    Enter, MenuKeys,
    ::testing::Values(
        KeyCase{"new game asks first", P::main, rows(&MenuState::main_row, 0), key::enter, P::confirm_new_game},
        KeyCase{"new game without a game", P::main, rows(&MenuState::main_row, 0), key::enter, P::skill,
                A::no_action, true, false, false},
        KeyCase{"load", P::main, rows(&MenuState::main_row, 1), key::enter, P::load},
        KeyCase{"save", P::main, rows(&MenuState::main_row, 2), key::enter, P::save},
        KeyCase{"save with a dead player", P::main, rows(&MenuState::main_row, 2), key::enter, P::main, A::no_action,
                false, false},
        KeyCase{"multiplayer", P::main, rows(&MenuState::main_row, 3), key::enter, P::multiplayer},
        KeyCase{"options", P::main, rows(&MenuState::main_row, 4), key::enter, P::options},
        KeyCase{"quit asks", P::main, rows(&MenuState::main_row, 5), key::enter, P::confirm_quit},
        KeyCase{"skill starts", P::skill, rows(&MenuState::skill_row, 2), key::enter, P::closed, A::new_game},
        KeyCase{"empty slot", P::load, rows(&MenuState::slot_row, 4), key::enter, P::load, A::no_action, false},
        KeyCase{"valid slot", P::load,
                [](MenuState& m) {
                  // Both the cursor and the valid flag are needed; the same row with valid left
                  // false is the silent empty-slot case above.
                  m.slot_row = 4;
                  m.slots[4].valid = true;
                },
                key::enter, P::closed, A::load_slot},
        KeyCase{"typing starts", P::save, rows(&MenuState::slot_row, 3), key::enter, P::save},
        KeyCase{"typing ends in a save", P::save, kTyping, key::enter, P::closed, A::save_slot},
        KeyCase{"controls", P::options, rows(&MenuState::options_row, 0), key::enter, P::controls},
        KeyCase{"video", P::options, rows(&MenuState::options_row, 1), key::enter, P::video},
        KeyCase{"sound", P::options, rows(&MenuState::options_row, 2), key::enter, P::sound},
        KeyCase{"sensitivity", P::options, rows(&MenuState::options_row, 3), key::enter, P::options, A::no_action,
                false},
        KeyCase{"HUD position", P::options, rows(&MenuState::options_row, 4), key::enter, P::options},
        KeyCase{"crosshair", P::options, rows(&MenuState::options_row, 5), key::enter, P::options},
        KeyCase{"parental lock", P::options, rows(&MenuState::options_row, 6), key::enter, P::parental_lock},
        KeyCase{"graphics", P::options, rows(&MenuState::options_row, 7), key::enter, P::graphics},
        KeyCase{"key bindings", P::controls, rows(&MenuState::controls_row, 0), key::enter, P::key_bindings},
        KeyCase{"mouse switch", P::controls, rows(&MenuState::controls_row, 1), key::enter, P::controls},
        KeyCase{"capture starts silently", P::key_bindings, kAsIs, key::enter, P::key_bindings, A::no_action, false},
        KeyCase{"video switch", P::video, rows(&MenuState::video_row, 0), key::enter, P::video},
        KeyCase{"gamma", P::video, rows(&MenuState::video_row, 5), key::enter, P::video, A::no_action, false},
        KeyCase{"audio switch", P::sound, rows(&MenuState::sound_row, 0), key::enter, P::sound},
        KeyCase{"volume", P::sound, rows(&MenuState::sound_row, 2), key::enter, P::sound, A::no_action, false},
        KeyCase{"fog", P::graphics, rows(&MenuState::graphics_row, 0), key::enter, P::graphics},
        KeyCase{"mirror alpha", P::graphics, rows(&MenuState::graphics_row, 2), key::enter, P::graphics,
                A::no_action, false},
        KeyCase{"anisotropy", P::graphics, rows(&MenuState::graphics_row, 10), key::enter, P::graphics,
                A::no_action, false},
        KeyCase{"antialiasing", P::graphics, rows(&MenuState::graphics_row, 14), key::enter, P::graphics},
        KeyCase{"closed", P::closed, kAsIs, key::enter, P::closed, A::no_action, false},
        KeyCase{"multiplayer page", P::multiplayer, kAsIs, key::enter, P::multiplayer, A::no_action, false},
        KeyCase{"parental lock page", P::parental_lock, kAsIs, key::enter, P::parental_lock, A::no_action, false},
        KeyCase{"help page", P::help, kAsIs, key::enter, P::help, A::no_action, false}));

// Left and Right do nothing on main, on rows that open a page, and on key bindings. They click on
// value rows such as options row 3. Up and Down click when they move the cursor, but are silent
// while typing, on multiplayer and on confirmation pages. Key 4 stands for any other letter, and
// Backspace while typing is silent.
INSTANTIATE_TEST_SUITE_P(
    Arrows, MenuKeys,
    ::testing::Values(KeyCase{"left on main", P::main, kAsIs, key::left, P::main, A::no_action, false},
                      KeyCase{"right on an opening row", P::options, kAsIs, key::right, P::options, A::no_action, false},
                      KeyCase{"right on a value", P::options, rows(&MenuState::options_row, 3), key::right, P::options},
                      KeyCase{"left on key bindings", P::key_bindings, kAsIs, key::left, P::key_bindings,
                              A::no_action, false},
                      KeyCase{"up on main", P::main, kAsIs, key::up, P::main},
                      KeyCase{"down while typing", P::save, kTyping, key::down, P::save, A::no_action, false},
                      KeyCase{"down on multiplayer", P::multiplayer, kAsIs, key::down, P::multiplayer, A::no_action,
                              false},
                      KeyCase{"down on a confirmation", P::confirm_quit, kAsIs, key::down, P::confirm_quit,
                              A::no_action, false},
                      KeyCase{"letters do nothing", P::main, kAsIs, 4, P::main, A::no_action, false},
                      KeyCase{"backspace", P::save, kTyping, key::backspace, P::save, A::no_action, false}));

// Every function key that changes the page clears both typing and capture, even from the
// key-bindings page with both set at once.
TEST(MenuKeys, FunctionKeysThatChangeThePageEndTypingAndCapture) {
  for (const std::uint32_t f : {1u, 3u, 6u, 7u, 10u}) {
    MenuRig rig;
    rig.menu.page = MenuPage::key_bindings;
    rig.menu.capturing = true;
    rig.menu.typing = true;
    rig.key(key::f(f));
    EXPECT_FALSE(rig.menu.capturing) << f;
    EXPECT_FALSE(rig.menu.typing) << f;
  }
  // F2 and F5 edit settings without changing page, and F4 and F12 do nothing, so capture survives
  // all four.
  for (const std::uint32_t f : {2u, 5u, 4u, 12u}) {
    MenuRig rig;
    rig.menu.page = MenuPage::key_bindings;
    rig.menu.capturing = true;
    rig.key(key::f(f));
    EXPECT_TRUE(rig.menu.capturing) << f;
  }
}

// The rig starts closed, so F2 and F5 work without opening the menu. Two F2 presses step the HUD
// position to top and then bottom, and one F5 press gives the large cross.
TEST(MenuKeys, F2AndF5EditTheHudAndTheCrosshair) {
  MenuRig rig;
  rig.key(key::f(2));
  EXPECT_EQ(rig.values().r_hud_position, HudPosition::top);
  rig.key(key::f(2));
  EXPECT_EQ(rig.values().r_hud_position, HudPosition::bottom);
  rig.key(key::f(5));
  EXPECT_EQ(rig.values().r_crosshair_kind, CrosshairKind::cross_large);
  // After the key handler returns, the settings must not be left borrowed.
  EXPECT_FALSE(rig.settings->is_borrowed());
}

// Shows that each action carries its payload: the skill for a new game, a slot name for load and
// save, and the typed title for a save.
TEST(MenuActions, CarryTheSkillTheSlotAndTheTitle) {
  MenuRig rig;
  rig.menu.page = MenuPage::skill;
  rig.menu.skill_row = 3;
  // Skill row 3 goes into the action unchanged, with the slot and title left empty.
  EXPECT_EQ(rig.key(key::enter).action, (MenuAction{MenuActionKind::new_game, 3, {}, {}}));

  rig.menu.page = MenuPage::load;
  rig.menu.slot_row = 0;
  rig.menu.slots[0].valid = true;
  const MenuAction load = rig.key(key::enter).action;
  EXPECT_EQ(load.kind, MenuActionKind::load_slot);
  // Slot 0 is named "game00", so the slot index is written with two digits.
  EXPECT_EQ(load.slot_name(), "game00");

  rig.menu.page = MenuPage::save;
  rig.menu.slot_row = 12;
  rig.menu.slots[12].valid = true;
  rig.menu.slots[12].summary.title = {'o', 'l', 'd'};
  rig.key(key::enter);  // typing starts from the slot's title
  EXPECT_TRUE(rig.menu.typing);
  EXPECT_EQ(rig.menu.typed_title, (SaveTitle{'o', 'l', 'd'}));
  // Text typed while typing is appended after the slot's old title, giving "older".
  menu_handle_text(rig.menu, "er");
  const MenuAction save = rig.key(key::enter).action;
  EXPECT_EQ(save.kind, MenuActionKind::save_slot);
  EXPECT_EQ(save.slot_name(), "game12");
  EXPECT_EQ(save.title, (SaveTitle{'o', 'l', 'd', 'e', 'r'}));
  // Saving ends typing as well as closing the menu.
  EXPECT_FALSE(rig.menu.typing);

  // An empty slot starts from an empty title.
  rig.menu.page = MenuPage::save;
  rig.menu.slot_row = 11;
  // A stale title left from earlier must not carry over into a new entry.
  rig.menu.typed_title = {'x'};
  rig.key(key::enter);
  EXPECT_EQ(rig.menu.typed_title, SaveTitle{});
}

// Typed titles are lowercased, keep only letters, digits and spaces, stop at an embedded NUL and
// hold at most 16 characters.
TEST(MenuTitle, KeepsLowerCaseLettersDigitsAndSpacesUpTo16) {
  MenuRig rig;
  rig.menu.page = MenuPage::save;
  rig.menu.typing = true;
  // 'A' becomes 'a' and '!' is dropped, leaving four characters.
  menu_handle_text(rig.menu, "Ab 1!");
  EXPECT_EQ(rig.menu.typed_title, (SaveTitle{'a', 'b', ' ', '1'}));
  menu_handle_text(rig.menu, std::string_view("Z\0z", 3));  // up to the NUL
  menu_handle_text(rig.menu, "\xC3\xA9-_.,");               // all dropped
  // "ab 1" plus 'z' makes 5 characters, so only 11 of these 16 fit: "0123456789a", for a total of
  // 16.
  menu_handle_text(rig.menu, "0123456789abcdef");
  EXPECT_EQ(std::string(rig.menu.typed_title.begin(), rig.menu.typed_title.end()), "ab 1z0123456789a");
  // Backspace removes the last character, one at a time, down to nothing.
  for (int i = 0; i < 20; ++i) rig.key(key::backspace);
  EXPECT_EQ(rig.menu.typed_title, SaveTitle{});
  // Not typing: text is ignored.
  rig.menu.typing = false;
  menu_handle_text(rig.menu, "abc");
  EXPECT_EQ(rig.menu.typed_title, SaveTitle{});
}

// Each page's cursor wraps at both ends: Up from row 0 lands on the last row and Down from there
// returns to 0. The counts are main 6, skill 4, load 14, options 8, controls 4, video 7, sound 7
// and graphics 15.
TEST(MenuCursor, RowsWrapOnEachPage) {
  struct Case {
    MenuPage page;
    std::uint32_t MenuState::*row;
    std::uint32_t rows;
  };
  for (const Case& c : {Case{MenuPage::main, &MenuState::main_row, 6}, Case{MenuPage::skill, &MenuState::skill_row, 4},
                        Case{MenuPage::load, &MenuState::slot_row, 14}, Case{MenuPage::options, &MenuState::options_row, 8},
                        Case{MenuPage::controls, &MenuState::controls_row, 4},
                        Case{MenuPage::video, &MenuState::video_row, 7}, Case{MenuPage::sound, &MenuState::sound_row, 7},
                        Case{MenuPage::graphics, &MenuState::graphics_row, 15}}) {
    MenuRig rig;
    rig.menu.page = c.page;
    rig.key(key::up);
    EXPECT_EQ(rig.menu.*c.row, c.rows - 1);
    rig.key(key::down);
    EXPECT_EQ(rig.menu.*c.row, 0u);
    rig.key(key::down);
    EXPECT_EQ(rig.menu.*c.row, 1u);
  }
}

// F6 opens the save page on row 1 rather than 0. Wrapping runs between 1 and 13, so row 0 is never
// reached, and the row is kept when the page is closed and opened again.
TEST(MenuCursor, TheSavePageSkipsTheAutosaveSlot) {
  MenuRig rig;
  rig.key(key::f(6));
  EXPECT_EQ(rig.menu.slot_row, 1u);
  rig.key(key::up);
  EXPECT_EQ(rig.menu.slot_row, 13u);
  rig.key(key::down);
  EXPECT_EQ(rig.menu.slot_row, 1u);
  rig.menu.slot_row = 7;
  // Escape from save returns to main, and F6 from main reopens save with row 7 kept.
  rig.key(key::escape);
  rig.key(key::f(6));
  EXPECT_EQ(rig.menu.slot_row, 7u);
}

// There are 35 binding rows, since the 35th Down wraps to row 0. Going down, the view scrolls to
// keep the cursor at most 8 rows below the top: row 9 gives scroll 1, and row 33 gives scroll 25.
// The scroll stops at 25, which is 35 minus 10, so row 34 uses the last line. Going up, the cursor
// stays one row below the top: row 25 gives scroll 24.
TEST(MenuCursor, KeyBindingsScrollTenRowsAtATime) {
  MenuRig rig;
  rig.menu.page = MenuPage::key_bindings;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> downs;
  for (int i = 0; i < 35; ++i) {
    rig.key(key::down);
    downs.emplace_back(rig.menu.binding_row, rig.menu.binding_scroll);
  }
  EXPECT_EQ(downs[7], (std::pair<std::uint32_t, std::uint32_t>{8, 0}));
  EXPECT_EQ(downs[8], (std::pair<std::uint32_t, std::uint32_t>{9, 1}));
  EXPECT_EQ(downs[32], (std::pair<std::uint32_t, std::uint32_t>{33, 25}));
  EXPECT_EQ(downs[33], (std::pair<std::uint32_t, std::uint32_t>{34, 25}));
  EXPECT_EQ(downs[34], (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
  rig.key(key::up);
  EXPECT_EQ(rig.menu.binding_row, 34u);
  EXPECT_EQ(rig.menu.binding_scroll, 25u);
  for (int i = 0; i < 9; ++i) rig.key(key::up);
  EXPECT_EQ(rig.menu.binding_row, 25u);
  EXPECT_EQ(rig.menu.binding_scroll, 24u);
}

// A captured key is written to the binding of the row under the cursor. Any other binding that
// used the key is cleared, and no click is made.
TEST(MenuKeyCapture, TheKeyMovesToTheRowsBindingAndLeavesTheOther) {
  MenuRig rig;
  rig.menu.page = MenuPage::key_bindings;
  rig.menu.binding_row = 13;  // kick
  rig.key(key::enter);
  EXPECT_TRUE(rig.menu.capturing);
  const MenuKeyResult result = rig.key(26);  // W, bound to walking forward
  EXPECT_FALSE(result.sound);
  EXPECT_FALSE(rig.menu.capturing);
  EXPECT_EQ(rig.values().in_key_kick, 26u);
  EXPECT_EQ(rig.values().in_key_move_forward, kNoKey);

  // Enter, the arrows, N and Y can be bound.
  for (const std::uint32_t k : {key::enter, key::up, key::left, key::n, key::y}) {
    rig.key(key::enter);
    rig.key(k);
    EXPECT_EQ(rig.values().in_key_kick, k);
    EXPECT_EQ(rig.menu.page, MenuPage::key_bindings);
  }
  // Escape, Backspace, the grave key and function keys cannot.
  rig.key(key::enter);
  // Refused keys keep capture running. Escape then cancels it, leaving the kick binding at Y from
  // the loop above.
  for (const std::uint32_t k : {key::backspace, key::grave, key::f(4), key::f(12), key::f(2)}) rig.key(k);
  EXPECT_TRUE(rig.menu.capturing);
  rig.key(key::escape);
  EXPECT_FALSE(rig.menu.capturing);
  EXPECT_EQ(rig.values().in_key_kick, key::y);

  // Mouse buttons and the wheel come through assign_captured_key.
  rig.menu.binding_row = 0;
  rig.key(key::enter);
  assign_captured_key(rig.menu, mouse_button_key(1));
  EXPECT_EQ(rig.values().in_key_attack, 0x80000001u);
  rig.menu.binding_row = 1;
  // Capture ended with the previous assignment, so this call changes nothing and zoom keeps its
  // mouse_button_key(3) binding.
  assign_captured_key(rig.menu, kMouseWheelUpKey);  // not capturing any more
  EXPECT_EQ(rig.values().in_key_zoom, mouse_button_key(3));
  rig.key(key::enter);
  // Once capture restarts, wheel-up is bound to zoom, and in_key_previous_weapon is expected to
  // hold no key afterwards.
  assign_captured_key(rig.menu, kMouseWheelUpKey);
  EXPECT_EQ(rig.values().in_key_zoom, 0xA0000000u);
  EXPECT_EQ(rig.values().in_key_previous_weapon, kNoKey);
}

// Left, Right and Enter edit the setting on the cursor's row, covering sliders, on/off switches
// and lists.
TEST(MenuValues, ArrowsAndEnterEditTheRowsSetting) {
  MenuRig rig;
  rig.menu.page = MenuPage::sound;
  rig.menu.sound_row = 2;
  rig.change([](Settings& s) { s.snd_volume = 1.0f; });
  rig.key(key::left);
  // Volume moves in steps of 1.5/35: full volume, 35/35, minus one step gives 33.5/35.
  EXPECT_EQ(rig.values().snd_volume, 33.5f / 35.0f);
  rig.menu.sound_row = 6;
  rig.key(key::right);
  // Right and then Enter both flip the stereo switch, so it ends where it began.
  EXPECT_TRUE(rig.values().snd_flip_stereo);
  rig.key(key::enter);
  EXPECT_FALSE(rig.values().snd_flip_stereo);

  rig.menu.page = MenuPage::video;
  rig.menu.video_row = 5;
  rig.change([](Settings& s) { s.r_gamma = 0.3f; });
  rig.key(key::left);
  // One step to the left moves gamma from 0.3 to 0.25.
  EXPECT_EQ(rig.values().r_gamma, 0.25f);
  rig.menu.video_row = 4;
  rig.key(key::left);
  // Row 4 toggles the render mode between opengl and software with Left or Enter.
  EXPECT_EQ(rig.values().r_mode, RenderMode::opengl);
  rig.key(key::enter);
  EXPECT_EQ(rig.values().r_mode, RenderMode::software);

  rig.menu.page = MenuPage::graphics;
  rig.menu.graphics_row = 14;
  rig.key(key::right);
  // From the default, Right gives ssaa, and two Left presses end on fxaa.
  EXPECT_EQ(rig.values().r_antialiasing_method, AntialiasingMethod::ssaa);
  rig.key(key::left);
  rig.key(key::left);
  EXPECT_EQ(rig.values().r_antialiasing_method, AntialiasingMethod::fxaa);
  rig.menu.graphics_row = 10;
  rig.key(key::right);
  EXPECT_EQ(rig.values().r_texture_anisotropy, 9u);
  rig.menu.graphics_row = 2;
  rig.key(key::left);
  // One Left press on the mirror-alpha row gives 0.4375.
  EXPECT_EQ(rig.values().r_mirror_alpha, 0.4375f);

  rig.menu.page = MenuPage::options;
  rig.menu.options_row = 5;
  rig.key(key::left);
  EXPECT_EQ(rig.values().r_crosshair_kind, CrosshairKind::none);
  rig.menu.page = MenuPage::controls;
  rig.menu.controls_row = 3;
  rig.key(key::left);
  EXPECT_FALSE(rig.values().in_always_run);
  // As with F2 and F5, the settings are not left borrowed after these edits.
  EXPECT_FALSE(rig.settings->is_borrowed());
}

// The mode row tracks the chosen display's mode list. In the rig, display 0 lists 640 wide,
// 800x600 and 1024x768 as rows 0 to 2, and a second display does not include 1024x768.
TEST(MenuDisplayModes, FollowTheChosenDisplay) {
  MenuRig rig;
  rig.change([](Settings& s) {
    s.r_screen_width = 800;
    s.r_screen_height = 600;
  });
  rig.menu.options_row = 1;
  rig.menu.page = MenuPage::options;
  // Entering the video page matches the stored 800x600 to mode row 1.
  rig.key(key::enter);  // the video page, synchronised with the settings
  EXPECT_EQ(rig.menu.mode_row, 1u);
  rig.menu.video_row = 2;
  rig.key(key::right);
  rig.key(key::right);
  // Right twice goes from row 1 to row 2 and wraps to row 0, which is 640 wide; Left then wraps
  // back to row 2, 1024x768.
  EXPECT_EQ(rig.menu.mode_row, 0u);
  EXPECT_EQ(rig.values().r_screen_width, 640u);
  rig.key(key::left);
  EXPECT_EQ(rig.values().r_screen_width, 1024u);
  EXPECT_EQ(rig.values().r_screen_height, 768u);

  rig.menu.video_row = 1;
  rig.key(key::left);  // display 0 to the last one, 1
  EXPECT_EQ(rig.values().r_display_index, 1u);
  EXPECT_EQ(rig.menu.mode_row, 0u);  // 1024 x 768 is not one of its modes
  rig.key(key::right);
  EXPECT_EQ(rig.values().r_display_index, 0u);
  // Back on display 0 the kept 1024x768 is found again at row 2.
  EXPECT_EQ(rig.menu.mode_row, 2u);
  EXPECT_EQ(rig.values().r_screen_width, 1024u);  // the size is kept
}

// With an empty display list, or an index past its end, the display and mode rows must not crash
// or invent a size.
TEST(MenuDisplayModes, WithoutDisplaysNothingChanges) {
  MenuRig rig;
  rig.menu.displays.clear();
  rig.change([](Settings& s) {
    s.r_display_index = 0;
    s.r_screen_width = 800;
  });
  rig.menu.page = MenuPage::video;
  rig.menu.video_row = 1;
  rig.key(key::left);
  rig.key(key::right);
  EXPECT_EQ(rig.values().r_display_index, 0u);
  rig.menu.video_row = 2;
  rig.key(key::left);
  rig.key(key::right);
  EXPECT_EQ(rig.values().r_screen_width, 800u);
  EXPECT_EQ(rig.menu.mode_row, 0u);
  // A display index past the list: the mode row stays 0 and the mode keys do nothing.
  MenuRig other;
  other.change([](Settings& s) { s.r_display_index = 7; });
  other.menu.page = MenuPage::video;
  other.menu.video_row = 2;
  other.key(key::right);
  // With display 7 the mode keys leave the screen width at 0.
  EXPECT_EQ(other.values().r_screen_width, 0u);
  other.menu.video_row = 1;
  other.key(key::left);
  // The display row still steps the index down by one, from 7 to 6, even though display 7 is not
  // in the list.
  EXPECT_EQ(other.values().r_display_index, 6u);
}

// Every F10 picks one of 8 quit pictures and never repeats the previous pick, even when the menu
// time repeats.
TEST(MenuQuitStrip, NeverRepeatsThePreviousChoice) {
  MenuRig rig;
  std::uint32_t previous = kNoQuitPicture;
  for (int i = 0; i < 50; ++i) {
    // Only three times are used, 0, 0.37 and 0.74, so the time alone cannot prevent repeats.
    rig.menu.menu_time = 0.37f * static_cast<float>(i % 3);  // the same times again and again
    rig.menu.page = MenuPage::main;
    rig.key(key::f(10));
    EXPECT_LT(rig.menu.quit_picture, 8u);
    EXPECT_NE(rig.menu.quit_picture, previous);
    previous = rig.menu.quit_picture;
  }
  rig.menu.menu_time = 1.0f;  // 17: strip 1
  rig.menu.quit_picture = 0;
  // The time gives picture 1, which differs from the previous 0, so 1 is kept.
  choose_quit_picture(rig.menu);
  EXPECT_EQ(rig.menu.quit_picture, 1u);
  // The same time gives 1 again, which would repeat, so the pick moves on to 2.
  choose_quit_picture(rig.menu);
  EXPECT_EQ(rig.menu.quit_picture, 2u);
}

// The click goes to the sound front end as a one-shot mixer command sent after the setting
// changes, so it plays at the new volume.
TEST(MenuSound, TheClickPlaysOnTheSoundFrontEndAfterTheChange) {
  test::FrontEnd f;
  f.open();
  // Sound 3 is marked as the menu sound and given a two-sample clip, so a PlayOneShot can be
  // observed.
  f.audio.menu_sound_index = 3;
  f.audio.sounds[3] = test::s16_sample({1, 2});
  MenuRig rig;
  // The rig and its menu share the front end's settings, so the volume change and the click use
  // the same values.
  rig.settings = f.settings;
  rig.menu.settings = f.settings;
  rig.menu.page = MenuPage::sound;
  rig.menu.sound_row = 2;
  f.change([](Settings& s) { s.snd_volume = 0; });
  menu_handle_key(rig.menu, key::right, true, true, f.audio);  // volume up to 1.5 / 35
  std::vector<MixerCommand> sent = f.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].kind, MixerCommandKind::PlayOneShot);
  // The left gain equals the new volume, 1.5/35, which shows the click follows the change.
  EXPECT_EQ(sent[0].left, 1.5f / 35.0f);
  // Enter on the volume row is silent, so no mixer command is sent.
  menu_handle_key(rig.menu, key::enter, true, true, f.audio);  // silent
  EXPECT_TRUE(f.sent().empty());
}

}  // namespace
}  // namespace vb
