/*
 * Turns menu keys and typed text into changes of the MenuState and the settings, and into a
 * MenuAction for the caller. apply_menu_key handles Escape, the function keys, the confirmation
 * answers and Backspace first, then sends Enter and the arrows to per-page handlers and any other
 * key to key capture. Every settings change goes through edit_settings, which edits a copy and
 * stores it back in one short exclusive borrow. menu_handle_key plays the menu sound after a
 * change that asks for one. The display mode row is kept as an index into menu.displays for the
 * display the settings name.
 */
#include "host/menu/menu_input.h"

#include <algorithm>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "host/menu/menu_pages.h"
#include "host/menu/menu_value_edits.h"
#include "host/menu/save_slot_scan.h"
#include "sound/audio_processor.h"

namespace vb {

namespace {

// The save page cycles through slots 1 to 13 with the arrows and never reaches slot 0.
constexpr std::uint32_t kLastSaveSlot = 13;
constexpr std::uint32_t kLastBindingRow = kKeyBindingRows - 1;
// The largest first visible row of the key binding list.
constexpr std::uint32_t kLastBindingScroll = kKeyBindingRows - kVisibleBindingRows;

using K = MenuRowKind;

// One edit of the settings, made on a copy that a short exclusive borrow stores back: no borrow
// is held while `edit` runs.
template <class Edit>
void edit_settings(MenuState& menu, Edit edit) {
  // Settings the edit leaves alone are written back unchanged, so an edit that returns early, as
  // in step_display_mode, leaves the settings as they were.
  Settings settings = *menu.settings->borrow();
  edit(settings);
  *menu.settings->borrow_exclusive() = settings;
}

void toggle(MenuState& menu, bool Settings::*field) {
  edit_settings(menu, [&](Settings& s) { s.*field = !(s.*field); });
}

void move_hud(MenuState& menu) {
  edit_settings(menu, [](Settings& s) { s.r_hud_position = toggle_hud_position(s.r_hud_position); });
}

void step_crosshair(MenuState& menu, bool forward) {
  edit_settings(menu, [&](Settings& s) {
    s.r_crosshair_kind = forward ? crosshair_forward(s.r_crosshair_kind) : crosshair_backward(s.r_crosshair_kind);
  });
}

// with_sound carries an empty action and asks for the sound; silent is a default-constructed
// result.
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
  // A cursor left on slot 0 by the load page moves to slot 1; other rows are kept.
  if (menu.slot_row == 0) menu.slot_row = 1;
}

void enter_confirm_quit(MenuState& menu) {
  menu.page = MenuPage::confirm_quit;
  choose_quit_picture(menu);
}

// Wraps at both ends and first pulls an out-of-range row back to the last one; rows must be at
// least 1. With 5 rows, 4 down gives 0, 0 up gives 4, and 9 down gives 0.
std::uint32_t wrap_step(std::uint32_t row, std::uint32_t rows, bool down) {
  if (row >= rows) row = rows - 1;
  if (down) return row + 1 < rows ? row + 1 : 0;
  return row == 0 ? rows - 1 : row - 1;
}

// Escape backs out one level. It opens the main page from the closed menu, closes the menu from
// main or help, leaves typing or key capture before leaving their page, returns the option
// subpages to options, and sends every other page to main. It always plays the sound.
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

// The row under the page's cursor; null on a page without rows and past its last row.
const MenuRow* current_row(const MenuState& menu) {
  const MenuRowPage* page = menu_row_page(menu.page);
  if (page == nullptr) return nullptr;
  const std::uint32_t row = menu.*page->cursor;
  return row < page->rows.size() ? &page->rows[row] : nullptr;
}

// A page opened from a row: the slot pages scan the slots (the save page only for a living
// player), the quit page chooses its strip and the video page finds the current mode.
MenuKeyResult open_page(MenuState& menu, MenuPage page, bool player_alive) {
  switch (page) {
    case MenuPage::load:
      enter_load_page(menu);
      break;
    case MenuPage::save:
      // A dead player's request is ignored without a sound, and the page stays.
      if (!player_alive) return silent();
      enter_save_page(menu);
      break;
    case MenuPage::confirm_quit:
      enter_confirm_quit(menu);
      break;
    case MenuPage::video:
      menu.page = page;
      select_current_display_mode(menu);
      break;
    default:
      menu.page = page;
      break;
  }
  return with_sound();
}

// Left (forward false) or Right on a row; Enter acts as Right on the rows it steps.
MenuKeyResult step_row(MenuState& menu, const MenuRow& row, bool forward) {
  switch (row.kind) {
    case K::on_off:
      toggle(menu, row.flag);
      return with_sound();
    case K::level:
    case K::graded:
      // The row's own up and down functions give the new amount from the current one.
      edit_settings(menu, [&](Settings& s) { s.*row.amount = forward ? row.up(s.*row.amount) : row.down(s.*row.amount); });
      return with_sound();
    case K::hud_position:
      move_hud(menu);
      return with_sound();
    case K::crosshair:
      step_crosshair(menu, forward);
      return with_sound();
    case K::display: {
      const std::size_t displays = menu.displays.size();
      edit_settings(menu, [&](Settings& s) {
        const std::optional<std::uint32_t> index = forward ? display_index_up(s.r_display_index, displays)
                                                           : display_index_down(s.r_display_index, displays);
        // A step that gives no index leaves the display as it is.
        if (index) s.r_display_index = *index;
      });
      // The mode row is looked up again for the display now chosen.
      select_current_display_mode(menu);
      return with_sound();
    }
    case K::display_mode:
      if (forward) {
        next_display_mode(menu);
      } else {
        previous_display_mode(menu);
      }
      return with_sound();
    case K::render_mode:
      edit_settings(menu, [](Settings& s) { s.r_mode = switch_render_mode(s.r_mode); });
      return with_sound();
    case K::anisotropy:
      edit_settings(menu, [&](Settings& s) {
        s.r_texture_anisotropy = forward ? anisotropy_up(s.r_texture_anisotropy) : anisotropy_down(s.r_texture_anisotropy);
      });
      return with_sound();
    case K::antialiasing:
      edit_settings(menu, [&](Settings& s) {
        s.r_antialiasing_method = forward ? antialiasing_forward(s.r_antialiasing_method)
                                          : antialiasing_backward(s.r_antialiasing_method);
      });
      return with_sound();
    default:
      return silent();
  }
}

// Enter steps the choices forward, but not the values set by degrees.
bool enter_steps(MenuRowKind kind) { return kind != K::level && kind != K::graded && kind != K::anisotropy; }

MenuKeyResult left_right(MenuState& menu, std::uint32_t key, bool forward) {
  if (menu.page == MenuPage::key_bindings) {
    // On the key binding page the arrow is only ever a key to bind; without capture it does
    // nothing.
    assign_captured_key(menu, key);
    return silent();
  }
  const MenuRow* row = current_row(menu);
  return row != nullptr ? step_row(menu, *row, forward) : silent();
}

MenuKeyResult enter(MenuState& menu, bool player_alive, bool game_present) {
  switch (menu.page) {
    case MenuPage::load: {
      // Only a valid slot loads; the menu closes and the caller gets the slot's name to load.
      if (menu.slot_row >= kSaveSlotCount || !menu.slots[menu.slot_row].valid) return silent();
      menu.page = MenuPage::closed;
      MenuKeyResult result = with_sound();
      result.action.kind = MenuActionKind::load_slot;
      result.action.slot = save_slot_name(menu.slot_row);
      return result;
    }
    case MenuPage::save: {
      MenuKeyResult result = with_sound();
      // The second Enter on the save page ends typing, closes the menu and hands out the typed
      // title with the slot.
      if (menu.typing) {
        menu.typing = false;
        menu.page = MenuPage::closed;
        result.action.kind = MenuActionKind::save_slot;
        result.action.slot = save_slot_name(menu.slot_row);
        result.action.title = menu.typed_title;
        return result;
      }
      const bool valid = menu.slot_row < kSaveSlotCount && menu.slots[menu.slot_row].valid;
      // The first Enter starts typing from the slot's stored title, or from an empty title for an
      // empty slot.
      menu.typed_title = valid ? menu.slots[menu.slot_row].summary.title : SaveTitle{};
      menu.typing = true;
      return result;
    }
    case MenuPage::key_bindings:
      // Enter starts capture; while capturing, Enter itself becomes the bound key.
      if (menu.capturing) {
        assign_captured_key(menu, menu_key::enter);
      } else {
        menu.capturing = true;
      }
      return silent();
    case MenuPage::confirm_new_game:
      menu.page = MenuPage::skill;
      return with_sound();
    case MenuPage::confirm_quit: {
      // Quitting plays no sound.
      MenuKeyResult result;
      result.action.kind = MenuActionKind::quit;
      return result;
    }
    default:
      break;
  }
  const MenuRow* row = current_row(menu);
  if (row == nullptr) return silent();
  switch (row->kind) {
    case K::opens:
      return open_page(menu, row->opens, player_alive);
    case K::new_game:
      // A running game asks for confirmation before the skill page.
      menu.page = game_present ? MenuPage::confirm_new_game : MenuPage::skill;
      return with_sound();
    case K::skill: {
      menu.page = MenuPage::closed;
      MenuKeyResult result = with_sound();
      result.action.kind = MenuActionKind::new_game;
      // The skill is the skill page's cursor row.
      result.action.skill = menu.skill_row;
      return result;
    }
    default:
      return enter_steps(row->kind) ? step_row(menu, *row, true) : silent();
  }
}

MenuKeyResult up_down(MenuState& menu, std::uint32_t key, bool down) {
  const auto move = [&](std::uint32_t& row, std::uint32_t rows) {
    row = wrap_step(row, rows, down);
    return with_sound();
  };
  switch (menu.page) {
    case MenuPage::load:
      return move(menu.slot_row, kSaveSlotCount);
    case MenuPage::save:
      if (menu.typing) return silent();
      if (down) {
        // Wraps within 1 to 13: 13 down gives 1, and 1 or 0 up gives 13.
        menu.slot_row = menu.slot_row >= kLastSaveSlot ? 1 : menu.slot_row + 1;
      } else {
        menu.slot_row = menu.slot_row <= 1 ? kLastSaveSlot : menu.slot_row - 1;
      }
      return with_sound();
    case MenuPage::key_bindings:
      if (menu.capturing) {
        // While capturing, the arrow key is bound instead of moving the cursor.
        assign_captured_key(menu, key);
        return silent();
      }
      if (down) {
        if (menu.binding_row >= kLastBindingRow) {
          menu.binding_row = 0;
          menu.binding_scroll = 0;
        } else {
          ++menu.binding_row;
          // The list scrolls once the cursor reaches the ninth visible row, never beyond
          // kLastBindingScroll: with scroll 0, cursor 8 down makes cursor 9 and scroll 1.
          if (menu.binding_row >= menu.binding_scroll + 9 && menu.binding_scroll <= kLastBindingScroll - 1) {
            ++menu.binding_scroll;
          }
        }
      } else {
        if (menu.binding_row == 0) {
          // Up from the first row wraps to the last row with the list scrolled to its end.
          menu.binding_row = kLastBindingRow;
          menu.binding_scroll = kLastBindingScroll;
        } else {
          --menu.binding_row;
          // Scrolls back once the cursor reaches the first visible row: with scroll 3, cursor 4 up
          // gives cursor 3 and scroll 2.
          if (menu.binding_scroll > 0 && menu.binding_row <= menu.binding_scroll) --menu.binding_scroll;
        }
      }
      return with_sound();
    default:
      break;
  }
  if (const MenuRowPage* page = menu_row_page(menu.page)) {
    // Other row pages move their own cursor field with wrapping.
    return move(menu.*page->cursor, static_cast<std::uint32_t>(page->rows.size()));
  }
  return silent();
}

bool is_function_key(std::uint32_t key) {
  // F1 to F12 and F13 to F24 are checked as separate ranges of key codes.
  return (key >= menu_key::f1 && key <= menu_key::f12) || (key >= menu_key::f13 && key <= menu_key::f24);
}

}  // namespace

MenuKeyResult apply_menu_key(MenuState& menu, std::uint32_t key, bool player_alive, bool game_present) {
  // Escape and the function keys are checked before anything else, so they act even during typing
  // or key capture and can never be bound.
  if (key == menu_key::escape) return escape(menu);
  if (key == menu_key::f(1)) {
    // A function key for the page already open does nothing and plays no sound.
    if (menu.page == MenuPage::help) return silent();
    open_by_function_key(menu, MenuPage::help);
    return with_sound();
  }
  if (key == menu_key::f(2)) {
    // F2 and F5 change the settings from any page, the closed menu included.
    move_hud(menu);
    return with_sound();
  }
  if (key == menu_key::f(3)) {
    if (menu.page == MenuPage::video) return silent();
    open_by_function_key(menu, MenuPage::video);
    return with_sound();
  }
  if (key == menu_key::f(5)) {
    step_crosshair(menu, true);
    return with_sound();
  }
  if (key == menu_key::f(6)) {
    // F6 needs a living player, like the save row.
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
  // N answers no to both confirmations and returns to the main page; Y continues to the skill page
  // or quits.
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
      // Backspace clears the last nonzero byte: a, b, NUL, NUL becomes a, NUL, NUL, NUL.
      const auto last = std::find_if(menu.typed_title.rbegin(), menu.typed_title.rend(), [](std::uint8_t c) { return c != 0; });
      if (last != menu.typed_title.rend()) *last = 0;
    }
    return silent();
  }
  // The grave key and the remaining function keys are swallowed here, so none of them reaches key
  // capture.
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
      // Any other key is taken as a binding when capturing and ignored otherwise.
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
    // The key is first taken off every row that has it, so each key is bound to one row at most:
    // binding a key to row 5 while row 2 holds it leaves row 2 with kNoKey.
    for (const KeyBindingRow& row : kKeyBindingRowTable) {
      if (s.*row.binding == key) s.*row.binding = kNoKey;
    }
    if (menu.binding_row < kKeyBindingRows) s.*kKeyBindingRowTable[menu.binding_row].binding = key;
  });
  // Capture ends even when the row index was out of range.
  menu.capturing = false;
}

void menu_handle_text(MenuState& menu, std::string_view text) {
  if (menu.page != MenuPage::save || !menu.typing) return;
  // Typing appends at the first NUL.
  std::size_t at = static_cast<std::size_t>(std::find(menu.typed_title.begin(), menu.typed_title.end(), 0) -
                                            menu.typed_title.begin());
  for (char c : text) {
    if (c == '\0' || at >= menu.typed_title.size()) break;
    // Letters are lower-cased, and only space, a to z and 0 to 9 are kept: typing Ab-1 adds ab1.
    // Input stops at a NUL or when the field is full.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == ' ' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) menu.typed_title[at++] = static_cast<std::uint8_t>(c);
  }
}

void select_current_display_mode(MenuState& menu) {
  menu.mode_row = 0;
  std::uint32_t display = 0;
  PixelSize wanted;
  {
    // The shared borrow is dropped before the search.
    const SharedSettings::Shared settings = menu.settings->borrow();
    display = settings->r_display_index;
    wanted = PixelSize{settings->r_screen_width, settings->r_screen_height};
  }
  if (display >= menu.displays.size()) return;
  const std::vector<PixelSize>& modes = menu.displays[display];
  // With modes 640 x 480, 800 x 600 and 1024 x 768, a wanted 800 x 600 gives row 1; the automatic
  // 0 x 0 or any unlisted size keeps row 0.
  const auto found = std::find(modes.begin(), modes.end(), wanted);
  if (found != modes.end()) menu.mode_row = static_cast<std::uint32_t>(found - modes.begin());
}

namespace {

void step_display_mode(MenuState& menu, bool forward) {
  edit_settings(menu, [&](Settings& s) {
    // An unknown display, or one without modes, leaves both the row and the settings unchanged.
    if (s.r_display_index >= menu.displays.size()) return;
    const std::vector<PixelSize>& modes = menu.displays[s.r_display_index];
    if (modes.empty()) return;
    const auto count = static_cast<std::uint32_t>(modes.size());
    if (forward) {
      // With 3 modes, forward from row 2 gives 0 and backward from 0 gives 2; a row past the list
      // goes to 0 forward and to 2 backward.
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
  // Seventeen steps per unit of menu_time pick one of the eight strips, and a repeat of the
  // current strip moves to the next one, so consecutive choices never show the same strip: time
  // 1.0 gives v = 17 and strip 1, or strip 2 when strip 1 is current.
  const std::uint32_t v = saturating_f32_to_u32(f32_trunc(menu.menu_time * 17.0f));
  const std::uint32_t c = v % 8;
  menu.quit_picture = c == menu.quit_picture ? (v + 1) % 8 : c;
}

}  // namespace vb
