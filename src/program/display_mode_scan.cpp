/*
 * Collects each display's resolutions from SDL and reduces every display's list to distinct,
 * ordered sizes for the menu. scan_display_modes queries every mode of every display, and
 * distinct_display_modes filters, sorts and deduplicates each display's sizes.
 */
#include "program/display_mode_scan.h"

#include <SDL.h>

#include <algorithm>

namespace vb {

std::vector<PixelSize> distinct_display_modes(std::vector<PixelSize> modes) {
  std::erase_if(modes, [](const PixelSize& m) { return m.width == 0 || m.height == 0; });
  const auto less = [](const PixelSize& a, const PixelSize& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  };
  std::sort(modes.begin(), modes.end(), less);
  // std::unique drops only adjacent repeats, so it depends on the sort just above using the same
  // width-then-height order. Modes that differ only in refresh rate or format collapse to one size
  // here.
  modes.erase(std::unique(modes.begin(), modes.end(),
                          [](const PixelSize& a, const PixelSize& b) { return a.width == b.width && a.height == b.height; }),
              modes.end());
  return modes;
}

DisplayModeList scan_display_modes() {
  DisplayModeList list;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    std::vector<PixelSize> modes;
    const int count = SDL_GetNumDisplayModes(i);
    for (int j = 0; j < count; ++j) {
      SDL_DisplayMode mode{};
      // A mode that SDL fails to return is skipped instead of ending that display's list.
      if (SDL_GetDisplayMode(i, j, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        modes.push_back(PixelSize{static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h)});
      }
    }
    // A display with no usable mode still gets an entry, which stays empty, so list positions
    // match SDL's display indices.
    list.push_back(distinct_display_modes(std::move(modes)));
  }
  return list;
}

}  // namespace vb
