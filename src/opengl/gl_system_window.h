#pragma once

#include <SDL.h>

#include <memory>

#include "data/console_log.h"
#include "session/settings.h"
#include "video_api/system_window.h"

namespace vb {

// The OpenGL window: an SDL window with its GL context, current on the main thread from its
// creation until another context is made current (SDL's renderer of a second window does so
// at each of its calls). Keeps the swap interval and the gamma ramp in step with r_vsync and
// r_gamma at every present. Destroying it deletes the context, then the window; every GL
// object of the back end must be gone by then.
class GlSystemWindow final : public SystemWindow {
 public:
  // Takes over the window and its context; `vsync` and `gamma` are what was applied last.
  GlSystemWindow(std::shared_ptr<SharedSettings> settings, SDL_Window* window, SDL_GLContext context, bool vsync,
                 float gamma);
  GlSystemWindow(const GlSystemWindow&) = delete;
  GlSystemWindow& operator=(const GlSystemWindow&) = delete;
  ~GlSystemWindow() override;

  // Swaps the buffers, then applies a changed r_vsync or r_gamma (an out-of-range gamma is
  // corrected in the settings first).
  void present() override;
  // glReadPixels of the buffer being drawn: bottom row first, R, G, B, A.
  RgbaImage take_screenshot() override;
  // The drawable size.
  PixelSize get_size() const override;
  // Fills the colour buffer; depth stays, and so do the colour mask and scissor test in force.
  void clear(const RgbaColour& colour) override;

  // Makes the window's context current on the calling thread again.
  void make_current();

  bool applied_vsync() const { return applied_vsync_; }
  float applied_gamma() const { return applied_gamma_; }
  SDL_Window* sdl_window() const { return window_; }

 private:
  std::shared_ptr<SharedSettings> settings_;
  SDL_Window* window_;
  SDL_GLContext context_;
  bool applied_vsync_;
  float applied_gamma_;
};

// A window of that size (full-screen or not) titled "VarnelBrakon" with an OpenGL 3.3 core
// context made current, the GL entry points loaded, the driver's vendor, renderer and version
// logged after "OpenGL configuration:", and r_gamma (corrected in the settings) and r_vsync
// applied. Nothing after one logged line when the window or context cannot be made, an entry
// point the back end calls is missing, or the driver withholds one of its three texts; no
// window is left open then.
std::shared_ptr<GlSystemWindow> open_gl_system_window(std::shared_ptr<SharedSettings> settings, PixelSize size,
                                                      bool fullscreen, ConsoleLog& log);

// "OpenGL configuration:" and one line for each of the driver's vendor, renderer and version;
// false after the logged "OpenGL driver reports no <what>!" when the driver gives no text.
bool log_gl_configuration(ConsoleLog& log);

// The same ramp for red, green and blue.
void apply_window_gamma(SDL_Window* window, float gamma);

}  // namespace vb
