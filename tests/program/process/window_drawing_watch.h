#pragma once

#include <memory>
#include <string>

namespace vb::test {

// Tells whether anything was drawn into a window (`window`, an X window id in decimal, on
// `display`, ":N") after a moment the test marks, through the X server's DAMAGE extension: a
// frame the game shows is a picture put into its window, whichever renderer drew it. The test
// marks the moment right before it asks the game for something (a quit), and then reads what
// the window received, which holds even once the window is gone.
class WindowDrawingWatch {
 public:
  WindowDrawingWatch(const std::string& display, const std::string& window);
  WindowDrawingWatch(const WindowDrawingWatch&) = delete;
  WindowDrawingWatch& operator=(const WindowDrawingWatch&) = delete;
  ~WindowDrawingWatch();

  // False when the display, its DAMAGE extension or the window could not be reached.
  bool watching() const;
  // Forgets what was drawn so far: from the server's answer to this on, drawing counts.
  void mark();
  // The drawing operations the window received since the mark, as the server has reported them
  // by now.
  int drawn_since_mark();

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace vb::test
