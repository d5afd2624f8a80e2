#pragma once

#include <string>

namespace vb::test {

// What a click on a window's close button sends: the window manager's WM_DELETE_WINDOW
// message to the window (`window`, an X window id in decimal) on `display` (":N"). False when
// the display or the window could not be reached.
bool press_window_close_button(const std::string& display, const std::string& window);

}  // namespace vb::test
