#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "session/settings.h"
#include "video_api/system_window.h"

struct SDL_Window;

namespace vb {

// The pixels of the window surface as a drawer may touch them: 0xAARRGGBB words, rows `stride`
// pixels apart, row 0 at the top.
struct SurfacePixels {
  std::uint32_t* pixels = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;  // pitch / 4
  std::uint64_t length = 0;  // stride x height

  std::uint32_t* row(std::uint32_t y) const { return pixels + std::size_t{y} * stride; }
};

// The SDL window whose 32-bit surface is the software back end's only frame buffer. Every
// drawer and renderer of the back end holds it and reaches the pixels through surface(), on the
// main thread only. Destroying it destroys the SDL window.
class SoftwareSystemWindow final : public SystemWindow {
 public:
  // Takes the window over and applies r_gamma (written back when it had to be corrected).
  SoftwareSystemWindow(std::shared_ptr<SharedSettings> settings, SDL_Window* window);
  ~SoftwareSystemWindow() override;
  SoftwareSystemWindow(const SoftwareSystemWindow&) = delete;
  SoftwareSystemWindow& operator=(const SoftwareSystemWindow&) = delete;

  void present() override;
  RgbaImage take_screenshot() override;
  PixelSize get_size() const override;
  void clear(const RgbaColour& colour) override;

  // The surface as it is now: fetched anew, locked when SDL needs it locked; nothing when the
  // window has no 32-bit surface.
  std::optional<SurfacePixels> surface() const;

  SDL_Window* sdl_window() const { return window_; }
  float applied_gamma() const { return applied_gamma_; }
  // How often a gamma ramp was computed and set (construction included).
  std::uint32_t gamma_ramps_set() const { return gamma_ramps_set_; }

 private:
  void apply_gamma(bool force);

  std::shared_ptr<SharedSettings> settings_;
  SDL_Window* window_ = nullptr;
  float applied_gamma_ = 0;
  std::uint32_t gamma_ramps_set_ = 0;
};

}  // namespace vb
