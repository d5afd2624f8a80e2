#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "data/game_filesystem.h"

namespace vb {

struct ConsoleLog;

// main.hal layout: a 32-byte header ("APUK", entry count), then 32-byte entries.
inline constexpr std::uint32_t kGameArchiveId = 0x4B555041;
inline constexpr std::uint64_t kGameArchiveHeaderSize = 32;
inline constexpr std::uint64_t kGameArchiveEntrySize = 32;
// An entry is addressed by a 32-bit offset and a 32-bit size, so no byte past 8 GiB can belong
// to one; a larger file is refused at its open as too big to read (out_of_memory).
inline constexpr std::uint64_t kMaxGameArchiveSize = std::uint64_t{8} << 30;

// Opens and checks the archive, logging each step and failure. Entries that reach past the
// end of the file are left out; for a repeated name the first entry counts. Nothing when the
// file cannot be opened or its header or entry table is unusable.
std::optional<GameArchive> open_game_archive(std::string_view path, ConsoleLog& log);

}  // namespace vb
