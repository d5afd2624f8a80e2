#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "savegame/save_byte_buffer.h"
#include "savegame/save_byte_cursor.h"

namespace vb {

inline constexpr std::string_view kSaveSignature = "VarnelBrakonSave";
inline constexpr std::uint32_t kSaveSchemeHash = 0x359D3F7C;  // a constant of the format
inline constexpr std::size_t kSaveHeaderSize = 20;
inline constexpr std::size_t kSaveTitleSize = 16;
inline constexpr std::size_t kSaveMapTitleSize = 64;
inline constexpr std::size_t kSaveSummarySize = kSaveTitleSize + 4 + 4 + kSaveMapTitleSize + 4;
// The menu reads no more of a slot file than this to show the slot.
inline constexpr std::size_t kSaveSlotScanSize = 144;

using SaveTitle = std::array<std::uint8_t, kSaveTitleSize>;

// What the menu shows of a save: the title typed when it was made, the kill count and the
// map's title. The bytes are raw, unterminated, padded with whatever the source held.
struct SaveSummary {
  SaveTitle title{};
  std::uint32_t killed_actors = 0;
  std::uint32_t total_actors = 0;
  std::array<std::uint8_t, kSaveMapTitleSize> map_title{};
  std::uint32_t skill = 0;

  friend bool operator==(const SaveSummary&, const SaveSummary&) = default;
};

enum class SaveHeaderStatus : std::uint8_t { ok, too_short, wrong_signature, wrong_hash };

struct SaveHeaderCheck {
  SaveHeaderStatus status = SaveHeaderStatus::ok;
  std::uint32_t file_hash = 0;  // when wrong_hash
};

// Signature and scheme hash of the file's first 20 bytes.
SaveHeaderCheck check_save_header(std::span<const std::uint8_t> bytes);
// The loader's line for a failed check.
std::string save_header_message(const SaveHeaderCheck& check);

// The 20 header bytes.
void write_save_header(std::span<std::uint8_t, kSaveHeaderSize> out);

void write_save_summary(SaveByteBuffer& buffer, const SaveSummary& summary);
// Takes the summary's fields in file order; nothing when the bytes run out. No value is checked.
std::optional<SaveSummary> read_save_summary(SaveByteCursor& cursor);

// The menu's view of a slot file from its first bytes (up to kSaveSlotScanSize): the summary
// when the header checks out and the summary is whole, nothing otherwise. Logs nothing.
std::optional<SaveSummary> read_save_slot_summary(std::span<const std::uint8_t> head);

// The title's bytes up to the first zero byte (what the menu prints).
std::string_view save_title_text(const SaveTitle& title);

}  // namespace vb
