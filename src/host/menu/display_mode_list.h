#pragma once

#include <vector>

#include "video_api/pixel_size.h"

namespace vb {

// Per display (SDL's numbering), its distinct modes' sizes in ascending order of width, then
// height. Built once at start-up; the menu's video page steps through it.
using DisplayModeList = std::vector<std::vector<PixelSize>>;

}  // namespace vb
