/*
 * Writes and checks the save header, and writes and reads the summary that follows it. The header
 * is the signature followed by the scheme hash as a little-endian u32. check_save_header grades a
 * header, and save_header_message turns a failed grade into the line that refuses the file.
 * read_save_slot_summary chains the header check and the summary read on a file's head alone.
 */
#include "savegame/save_summary.h"

#include <algorithm>
#include <cstring>

#include "common/little_endian.h"

namespace vb {

SaveHeaderCheck check_save_header(std::span<const std::uint8_t> bytes) {
  // Checks run in order: length, then signature, then hash. Only a wrong hash reports the file's
  // own hash, for the message.
  if (bytes.size() < kSaveHeaderSize) return {SaveHeaderStatus::too_short, 0};
  if (std::memcmp(bytes.data(), kSaveSignature.data(), kSaveSignature.size()) != 0) {
    return {SaveHeaderStatus::wrong_signature, 0};
  }
  const std::uint32_t hash = load_u32le(bytes.data() + kSaveSignature.size());
  if (hash != kSaveSchemeHash) return {SaveHeaderStatus::wrong_hash, hash};
  return {SaveHeaderStatus::ok, hash};
}

std::string save_header_message(const SaveHeaderCheck& check) {
  switch (check.status) {
    case SaveHeaderStatus::too_short:
      return "Failed to deserialize save header!";
    case SaveHeaderStatus::wrong_signature:
      return "Unexpected save file signature!";
    case SaveHeaderStatus::wrong_hash:
      return "Serialization scheme hash mismatch! Expected " + std::to_string(kSaveSchemeHash) + " got " +
             std::to_string(check.file_hash) + ".";
    case SaveHeaderStatus::ok:
      break;
  }
  // ok has no message and gives the empty string.
  return {};
}

void write_save_header(std::span<std::uint8_t, kSaveHeaderSize> out) {
  std::memcpy(out.data(), kSaveSignature.data(), kSaveSignature.size());
  store_u32le(out.data() + kSaveSignature.size(), kSaveSchemeHash);
}

void write_save_summary(SaveByteBuffer& buffer, const SaveSummary& summary) {
  // read_save_summary takes the same five fields in this same order.
  write_save_bytes(buffer, summary.title);
  write_save_u32(buffer, summary.killed_actors);
  write_save_u32(buffer, summary.total_actors);
  write_save_bytes(buffer, summary.map_title);
  write_save_u32(buffer, summary.skill);
}

std::optional<SaveSummary> read_save_summary(SaveByteCursor& cursor) {
  const auto title = read_save_bytes<kSaveTitleSize>(cursor);
  const auto killed = read_save_u32(cursor);
  const auto total = read_save_u32(cursor);
  const auto map_title = read_save_bytes<kSaveMapTitleSize>(cursor);
  const auto skill = read_save_u32(cursor);
  if (!skill) return std::nullopt;  // the cursor fails for good at the first short read
  return SaveSummary{*title, *killed, *total, *map_title, *skill};
}

std::optional<SaveSummary> read_save_slot_summary(std::span<const std::uint8_t> head) {
  if (check_save_header(head).status != SaveHeaderStatus::ok) return std::nullopt;
  SaveByteCursor cursor(head.subspan(kSaveHeaderSize));
  return read_save_summary(cursor);
}

std::string_view save_title_text(const SaveTitle& title) {
  // The text ends at the first zero byte or at the end of the array: "console-saved" with its
  // three zero bytes gives 13 characters.
  const auto end = std::find(title.begin(), title.end(), std::uint8_t{0});
  return {reinterpret_cast<const char*>(title.data()), static_cast<std::size_t>(end - title.begin())};
}

}  // namespace vb
