#include "window_drawing_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdlib>

namespace vb::test {

namespace {

// Xlib's default handler would end the test on an error; they are counted instead. The watched
// window may be gone before the watch is (the game has ended), and the errors that brings are
// expected. Only the test's thread talks to X.
int x_errors = 0;
int count_x_error(Display*, XErrorEvent*) {
  ++x_errors;
  return 0;
}

}  // namespace

struct WindowDrawingWatch::Connection {
  Display* display = nullptr;
  int damage_event_base = 0;
  Damage damage = 0;
  int drawn = 0;
  XErrorHandler previous_handler = nullptr;

  // Every event the server sent up to its answer to this call, counted.
  void read_events() {
    XSync(display, False);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event_base + XDamageNotify) ++drawn;
    }
  }
};

WindowDrawingWatch::WindowDrawingWatch(const std::string& display, const std::string& window)
    : x_(std::make_unique<Connection>()) {
  char* end = nullptr;
  const unsigned long id = std::strtoul(window.c_str(), &end, 10);
  if (window.empty() || *end != '\0') return;
  x_->display = XOpenDisplay(display.c_str());
  if (x_->display == nullptr) return;
  x_->previous_handler = XSetErrorHandler(count_x_error);
  int error_base = 0;
  if (XDamageQueryExtension(x_->display, &x_->damage_event_base, &error_base) == False) return;
  // Every drawing operation reported, not only the first: the count is of what was drawn.
  const int errors_before = x_errors;
  x_->damage = XDamageCreate(x_->display, id, XDamageReportRawRectangles);
  x_->read_events();
  if (x_errors != errors_before) x_->damage = 0;  // no such window
}

WindowDrawingWatch::~WindowDrawingWatch() {
  if (x_->display == nullptr) return;
  if (x_->damage != 0) XDamageDestroy(x_->display, x_->damage);
  XSync(x_->display, False);
  XSetErrorHandler(x_->previous_handler);
  XCloseDisplay(x_->display);
}

bool WindowDrawingWatch::watching() const { return x_->damage != 0; }

void WindowDrawingWatch::mark() {
  if (!watching()) return;
  x_->read_events();
  x_->drawn = 0;
}

int WindowDrawingWatch::drawn_since_mark() {
  if (watching()) x_->read_events();
  return x_->drawn;
}

}  // namespace vb::test
