#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "data/console_log.h"
#include "data/rgba_image.h"
#include "host/menu_state.h"

namespace vb {

// The save files' directory, below the working directory.
inline constexpr std::string_view kSavesDirectory = "saves";
// How much of a save file the scan reads: the head and the summary, with room to spare.
inline constexpr std::size_t kSaveHeadReadBytes = 144;
// Thumbnails larger than this were not written by the game and are not shown.
inline constexpr std::uint32_t kMaxThumbnailWidth = 240;
inline constexpr std::uint32_t kMaxThumbnailHeight = 180;
// No picture the scan reads may have a side longer than this.
inline constexpr std::uint32_t kMaxPictureSide = 8192;

// A slot from the first bytes of its save file: valid when they hold the save signature, the
// serialization scheme hash and a whole summary.
SaveSlotInfo read_save_slot_head(std::span<const std::uint8_t> head);

// A thumbnail file, when it is a picture the menu can show: refused before its pixels are
// read when a side is above 8,192, when its pixels would need more bytes than the file has,
// or when it is larger than 240 x 180.
std::optional<RgbaImage> read_save_thumbnail(std::string_view path, ConsoleLog& log);

// Fills the menu's 14 slots and thumbnails from saves/game00.vbg .. game13.vbg and their .bmp
// files; a slot whose file is missing or does not check is empty. Logs nothing itself.
void scan_save_slots(MenuState& menu);
// The same over another directory.
void scan_save_slots_in(MenuState& menu, std::string_view directory);

}  // namespace vb
