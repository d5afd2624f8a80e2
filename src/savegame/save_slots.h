#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "savegame/save_summary.h"

namespace vb {

// Save files live in "saves" below the working directory: <stem>.vbg, and for the menu's slots
// and the autosave a thumbnail <stem>.bmp beside it. The menu's slots are "game00".."game13",
// the autosave writes "game00", the console's save and load take any word as the stem.
inline constexpr std::string_view kSaveDirectory = "saves";
inline constexpr std::uint32_t kSaveSlotCount = 14;
inline constexpr std::string_view kAutosaveStem = "game00";

// "game" and the slot number in two digits; slot below kSaveSlotCount.
std::string save_slot_stem(std::uint32_t slot);

std::string save_file_path(std::string_view stem);
std::string save_thumbnail_path(std::string_view stem);

// "AUTO" and 12 spaces.
SaveTitle autosave_title();
// "console-saved" and three zero bytes.
SaveTitle console_save_title();
// The first 16 bytes of a typed title, zero-padded.
SaveTitle make_save_title(std::string_view text);

// The menu's slot scan: the summary of saves/<stem>.vbg from its first kSaveSlotScanSize bytes;
// nothing when the file is missing or its head fails a check. Logs nothing.
std::optional<SaveSummary> scan_save_slot(std::string_view stem);

}  // namespace vb
