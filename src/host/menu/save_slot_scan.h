#pragma once

#include <cstdint>
#include <optional>

#include "data/console_log.h"
#include "data/rgba_image.h"
#include "host/menu/menu_state.h"

namespace vb {

// Thumbnails larger than this were not written by the game and are not shown.
inline constexpr std::uint32_t kMaxThumbnailWidth = 240;
inline constexpr std::uint32_t kMaxThumbnailHeight = 180;
// No picture the scan reads may have a side longer than this.
inline constexpr std::uint32_t kMaxPictureSide = 8192;

// A thumbnail from an open file positioned at its start, when it is a picture the menu can
// show: refused before its pixels are read when a side is above 8,192, when its pixels would
// need more bytes than the file has, or when it is larger than 240 x 180.
std::optional<RgbaImage> read_save_thumbnail(int fd, ConsoleLog& log);

// Fills the menu's 14 slots and thumbnails from the saves of the working directory's "saves"
// (game00.vbg .. game13.vbg and their .bmp pictures); a slot whose file is missing or whose
// head does not check is empty, a picture that cannot be shown is absent. Logs nothing itself.
void scan_save_slots(MenuState& menu);

}  // namespace vb
