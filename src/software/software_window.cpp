/*
 * Wraps an SDL window whose 32-bit surface is the frame buffer. surface() fetches the surface anew
 * on each call, locks it when SDL needs that, and checks its depth and stride; clear,
 * take_screenshot and the drawers write through it. present shows the surface and then reapplies
 * the gamma only if the value read from the settings changed. The constructor forces the first
 * ramp, and the destructor destroys the window.
 */
#include "software/software_window.h"

#include <SDL.h>

#include "video_api/display_gamma.h"

namespace vb {

SoftwareSystemWindow::SoftwareSystemWindow(std::shared_ptr<SharedSettings> settings, SDL_Window* window)
    : settings_(std::move(settings)), window_(window) {
  apply_gamma(true);
}

SoftwareSystemWindow::~SoftwareSystemWindow() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SoftwareSystemWindow::apply_gamma(bool force) {
  // Presents come from deep inside a frame (the loading screen of a level change): the settings
  // are borrowed exclusively only when the value has to be corrected.
  const float gamma = take_display_gamma(*settings_);
  // The comparison is exact float equality, so any change to the read value sets a new ramp.
  if (!force && gamma == applied_gamma_) return;
  applied_gamma_ = gamma;
  Uint16 ramp[256];
  // One ramp is computed and set for all three channels.
  SDL_CalculateGammaRamp(gamma, ramp);
  SDL_SetWindowGammaRamp(window_, ramp, ramp, ramp);
  ++gamma_ramps_set_;
}

void SoftwareSystemWindow::present() {
  SDL_UpdateWindowSurface(window_);
  apply_gamma(false);
}

std::optional<SurfacePixels> SoftwareSystemWindow::surface() const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // Only 32-bit surfaces are usable, since every writer treats a pixel as one 32-bit word.
  if (surface == nullptr || surface->format == nullptr || surface->format->BitsPerPixel != 32) return std::nullopt;
  // Locks only when SDL requires it and the surface is not already locked, so later calls do not
  // lock again.
  if (SDL_MUSTLOCK(surface) && surface->locked == 0) SDL_LockSurface(surface);
  if (surface->pixels == nullptr || surface->w < 0 || surface->h < 0 || surface->pitch < 0) return std::nullopt;
  SurfacePixels pixels;
  pixels.pixels = static_cast<std::uint32_t*>(surface->pixels);
  pixels.width = static_cast<std::uint32_t>(surface->w);
  pixels.height = static_cast<std::uint32_t>(surface->h);
  // Pitch is in bytes and stride is in pixels; a pitch of 5120 gives a stride of 1280.
  pixels.stride = static_cast<std::uint32_t>(surface->pitch) / 4;
  pixels.length = std::uint64_t{pixels.stride} * pixels.height;
  // A surface whose rows are narrower than it is wide cannot be drawn on safely.
  if (pixels.stride < pixels.width) return std::nullopt;
  return pixels;
}

// Returns an empty image when there is no usable surface. Otherwise rows are stored bottom row
// first, and each word is unpacked to R, G, B, A bytes; 0x80112233 becomes 0x11, 0x22, 0x33, 0x80.
RgbaImage SoftwareSystemWindow::take_screenshot() {
  RgbaImage image;
  const std::optional<SurfacePixels> surface = this->surface();
  if (!surface) return image;
  image.width = surface->width;
  image.height = surface->height;
  image.pixels.assign(std::size_t{image.width} * image.height * 4, 0);
  for (std::uint32_t i = 0; i < surface->height; ++i) {
    const std::uint32_t* row = surface->row(i);
    // Surface row i lands at image row height-1-i, which flips the picture vertically.
    std::uint8_t* out = image.pixels.data() + std::size_t{surface->height - 1 - i} * image.width * 4;
    for (std::uint32_t x = 0; x < surface->width; ++x) {
      const std::uint32_t p = row[x];
      out[4 * x] = static_cast<std::uint8_t>(p >> 16);
      out[4 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      out[4 * x + 2] = static_cast<std::uint8_t>(p);
      out[4 * x + 3] = static_cast<std::uint8_t>(p >> 24);
    }
  }
  return image;
}

PixelSize SoftwareSystemWindow::get_size() const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // Gives a zero size rather than failing when the window has no surface.
  if (surface == nullptr || surface->w < 0 || surface->h < 0) return PixelSize{};
  return PixelSize{static_cast<std::uint32_t>(surface->w), static_cast<std::uint32_t>(surface->h)};
}

void SoftwareSystemWindow::clear(const RgbaColour& colour) {
  const std::optional<SurfacePixels> surface = this->surface();
  if (!surface) return;
  // Packs the colour's R, G, B, A into the surface's 0xAARRGGBB word.
  const std::uint32_t value = std::uint32_t{colour[3]} << 24 | std::uint32_t{colour[0]} << 16 |
                              std::uint32_t{colour[1]} << 8 | colour[2];
  // Fills stride x height words, so the row padding beyond width is overwritten too.
  std::fill(surface->pixels, surface->pixels + surface->length, value);
}

}  // namespace vb
