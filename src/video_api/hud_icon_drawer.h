#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "session/settings.h"

namespace vb {

// Icon cells are 32 x 32 image pixels, digit cells 16 x 32; both scaled by hud_scale.
inline constexpr std::uint32_t kHudIconCell = 32;
inline constexpr std::uint32_t kHudDigitCellWidth = 16;
inline constexpr std::uint32_t kHudDigitCellHeight = 32;

// max(1, window width / 640).
constexpr std::uint32_t hud_scale_for_width(std::uint32_t window_width) {
  return std::max<std::uint32_t>(1, window_width / 640);
}

// What every HUD drawer carries for the status bar to read: the window size when the back end
// was created, the scale derived from it, and the settings (for the bar's position).
struct HudIconDrawerData {
  std::uint32_t window_width = 0;
  std::uint32_t window_height = 0;
  std::uint32_t hud_scale = 1;
  std::shared_ptr<SharedSettings> settings;
};

// The icons and digits of the status bar; queued cells are drawn only by flush.
class HudIconDrawer {
 public:
  explicit HudIconDrawer(const HudIconDrawerData& data) : data(data) {}
  virtual ~HudIconDrawer() = default;

  // Icon 0..63 with its lower-left corner at (x, y).
  virtual void queue_icon(std::int32_t x, std::int32_t y, std::uint32_t icon) = 0;
  // Digit cell 0..15, from the image's bottom cell row when the flag is set.
  virtual void queue_digit(std::int32_t x, std::int32_t y, std::uint32_t digit, bool flag) = 0;
  // Draws the queue in order with premultiplied alpha and empties it.
  virtual void flush() = 0;

  HudIconDrawerData data;
};

}  // namespace vb
