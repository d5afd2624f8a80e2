#pragma once

#include <cstdint>
#include <string>

#include "host/menu/menu_state.h"
#include "video_api/picture_drawer.h"
#include "video_api/text_printer.h"

namespace vb {

// The menu area: 320 x 200 units at scale s, centred across the start-up window and three
// quarters up its free height (signed, so a window smaller than the area starts it outside).
struct MenuArea {
  std::int32_t scale = 1;
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;

  friend bool operator==(const MenuArea&, const MenuArea&) = default;
};

MenuArea menu_area(const MenuState& menu);

// Draws the current page: its picture, the row marker, and its values and texts in the
// menu's language. Loads the menu's pictures on the first call. Texts are only queued.
void draw_menu(MenuState& menu, PictureDrawer& pictures, TextPrinter& text);

// " 8" for values below 10, else '0' + value / 10 and the last digit (16 gives "16").
std::string two_character_number(std::uint32_t value);

}  // namespace vb
