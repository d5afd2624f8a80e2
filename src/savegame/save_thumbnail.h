#pragma once

#include <cstdint>
#include <string_view>

#include "data/console_log.h"
#include "data/rgba_image.h"

namespace vb {

inline constexpr std::uint32_t kThumbnailWidth = 240;
inline constexpr std::uint32_t kThumbnailHeight = 180;

// The screenshot shrunk (box filter) or, below half size, resampled (nearest pixel) so that it
// fits 240 x 180 with one side exactly at the limit; rows and bytes keep their order. Empty for
// an empty screenshot.
RgbaImage make_save_thumbnail(const RgbaImage& screenshot);

// The window's picture shrunk as above and written as saves/<stem>.bmp. The host draws the
// picture (the view and the status bar, not presented) after save_game returned true, for the
// menu's save page and the autosave. An empty picture writes nothing; a failed write is logged
// and leaves the save as it is.
void write_save_thumbnail(ConsoleLog& log, const RgbaImage& screenshot, std::string_view stem);

}  // namespace vb
