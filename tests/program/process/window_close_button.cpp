/*
 * Sends the close request a window manager sends on a click of the close button: it parses the
 * decimal id, opens its own display connection, posts WM_PROTOCOLS carrying WM_DELETE_WINDOW and
 * closes the connection.
 */
#include "window_close_button.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace vb::test {

bool press_window_close_button(const std::string& display, const std::string& window) {
  char* end = nullptr;
  const unsigned long id = std::strtoul(window.c_str(), &end, 10);
  if (window.empty() || *end != '\0') return false;
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return false;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = id;
  message.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(x, id, False, NoEventMask, &message) != 0;
  // Waits for the server to take the event before the connection closes.
  XSync(x, False);
  XCloseDisplay(x);
  return sent;
}

}  // namespace vb::test
