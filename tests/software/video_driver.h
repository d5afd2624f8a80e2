#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "session/settings.h"
#include "software/software_window.h"

namespace vb::test {

// SDL video for one test: SDL's dummy driver (a window surface without a display), or the
// driver named by VB_TEST_VIDEO_DRIVER (x11 when the tests run under Xvfb).
class VideoDriver {
 public:
  VideoDriver() {
    const char* chosen = std::getenv("VB_TEST_VIDEO_DRIVER");
    setenv("SDL_VIDEODRIVER", chosen != nullptr ? chosen : "dummy", 1);
    ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  ~VideoDriver() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  VideoDriver(const VideoDriver&) = delete;
  VideoDriver& operator=(const VideoDriver&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// A window of the size, wrapped as the back end wraps it.
inline std::shared_ptr<SoftwareSystemWindow> make_test_window(std::shared_ptr<SharedSettings> settings,
                                                              std::uint32_t width, std::uint32_t height) {
  SDL_Window* window = SDL_CreateWindow("test", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        static_cast<int>(width), static_cast<int>(height), 0);
  if (window == nullptr) return nullptr;
  return std::make_shared<SoftwareSystemWindow>(std::move(settings), window);
}

// A window and its settings for the drawer tests, its surface filled with `fill`.
struct TestWindow {
  VideoDriver driver;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  std::shared_ptr<SoftwareSystemWindow> window;

  TestWindow(std::uint32_t width, std::uint32_t height, std::uint32_t fill = 0) {
    window = make_test_window(settings, width, height);
    if (window != nullptr) {
      const auto surface = window->surface();
      if (surface) std::fill(surface->pixels, surface->pixels + surface->length, fill);
    }
  }
  bool ok() const { return window != nullptr && window->surface().has_value(); }
  SurfacePixels surface() const { return *window->surface(); }
  std::uint32_t pixel(std::uint32_t x, std::uint32_t y) const { return surface().row(y)[x]; }
};

}  // namespace vb::test
