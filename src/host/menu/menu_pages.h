#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/menu/menu_state.h"
#include "session/settings.h"

namespace vb {

// The pages with rows, each described once: the keys move over and act on these rows, and the
// drawing shows them, so a new option is one more row.

// A text in both of the menu's languages.
struct Words {
  std::string_view english;
  std::string_view polish;
};

inline constexpr std::size_t kNoTextLine = SIZE_MAX;

// A row's label: a line of TEXT.STD when `line` is set, else the words; a row with neither has
// its label in the page's picture.
struct MenuLabel {
  Words words{};
  std::size_t line = kNoTextLine;

  bool drawn() const { return line != kNoTextLine || !words.english.empty(); }
};

// What a row holds, which decides both what Enter, Left and Right do on it and how its value is
// drawn.
enum class MenuRowKind : std::uint8_t {
  opens,         // Enter opens the page `opens`
  new_game,      // Enter: the skill page, after asking while a game runs
  skill,         // Enter starts a new game at the row's number as the skill
  on_off,        // `flag`; Enter, Left and Right toggle it; on/off text, or a switch picture
  level,         // `amount`, 35 levels; Left and Right step it; a level bar
  graded,        // `amount` in steps of 1/gauge.steps; Left and Right step it; a gauge text
  hud_position,  // Enter, Left and Right move the HUD; not drawn
  crosshair,     // Enter and Right the next kind, Left the previous; the crosshair itself
  display,       // Enter and Right the next display, Left the previous; its number
  display_mode,  // Enter and Right the display's next mode, Left the previous; the size
  render_mode,   // Enter, Left and Right switch the driver; its name
  anisotropy,    // Left and Right step it by one; two digits
  antialiasing,  // Enter and Right the next method, Left the previous; its name
};

// A value between `lowest` and `highest` in steps of 1 / `steps`, written as one dash a step
// with "I" at the value, then the value with `fraction_digits` digits after the point.
struct Gauge {
  float lowest = 0;
  float highest = 0;
  float steps = 0;
  std::uint32_t fraction_digits = 0;
};

struct MenuRow {
  MenuRowKind kind = MenuRowKind::opens;
  MenuLabel label{};
  MenuPage opens = MenuPage::closed;  // opens
  bool Settings::*flag = nullptr;     // on_off
  float Settings::*amount = nullptr;  // level, graded
  float (*up)(float) = nullptr;       // level, graded: the step of Right
  float (*down)(float) = nullptr;     // and of Left
  Gauge gauge{};                      // graded
  bool strip_first = false;           // level: the strip is drawn before its frame
};

enum class MenuMarker : std::uint8_t { big, small };

// Where a page draws: its picture at (0, 0); row k's marker at (marker_x, marker_top - k
// spacing); its label at (label_x, text_top - k spacing) and its value at value_x on that line,
// or joined to the label in one text; switches as pictures or as on/off texts; then the note.
struct MenuPageLayout {
  const char* picture = "";
  MenuMarker marker = MenuMarker::big;
  std::int32_t marker_x = 0;
  std::int32_t marker_top = 0;
  std::int32_t spacing = 0;
  std::int32_t text_top = 0;
  std::int32_t label_x = 0;
  std::int32_t value_x = 0;
  bool joined = false;
  bool switch_pictures = false;
  Words note{};
  std::int32_t note_x = 0;
  std::int32_t note_y = 0;
};

struct MenuRowPage {
  std::uint32_t MenuState::*cursor;
  std::span<const MenuRow> rows;
  MenuPageLayout layout;
};

// The rows of `page`; null for the pages without a row table (closed, the slot pages, key
// bindings, the message, confirmation and help pages).
const MenuRowPage* menu_row_page(MenuPage page);

// A row of the key bindings page: its label and the binding it sets.
struct KeyBindingRow {
  Words label;
  KeyCode Settings::*binding;
};

extern const std::array<KeyBindingRow, kKeyBindingRows> kKeyBindingRowTable;

}  // namespace vb
