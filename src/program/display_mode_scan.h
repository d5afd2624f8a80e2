#pragma once

#include <vector>

#include "host/menu/display_mode_list.h"

namespace vb {

// One display's modes as the menu keeps them: sizes of no pixels dropped, sorted by width and
// then height, repeats removed.
std::vector<PixelSize> distinct_display_modes(std::vector<PixelSize> modes);

// Every display's list from SDL (video started); empty when SDL reports no display.
DisplayModeList scan_display_modes();

}  // namespace vb
