/*
 * Lays out a HAL archive: a 32-byte header with the id and entry count, a table of 32-byte
 * entries, then each entry's contents back to back and any trailing bytes. The count, sizes and
 * offsets default to the true values unless the caller overrides them.
 */
#include "game_files/game_archive_writer.h"

#include <algorithm>
#include <stdexcept>

#include "common/little_endian.h"

namespace vb::test {

HalEntry hal_entry(std::string_view name, std::string_view contents) {
  return HalEntry{std::string(name), Bytes(contents.begin(), contents.end()), std::nullopt, std::nullopt};
}

Bytes build_hal_archive(const HalArchive& archive) {
  constexpr std::size_t kHeaderSize = 32;
  constexpr std::size_t kEntrySize = 32;
  Bytes out;
  append_u32le(out, archive.id);
  append_u32le(out, archive.count.value_or(static_cast<std::uint32_t>(archive.entries.size())));
  out.resize(kHeaderSize);

  // The first contents follow the header and the table: with two entries, that is offset 32 + 2 *
  // 32 = 96.
  std::size_t contents_at = kHeaderSize + kEntrySize * archive.entries.size();
  for (const HalEntry& entry : archive.entries) {
    if (entry.name.size() > 12) throw std::invalid_argument("archive name field holds 12 bytes");
    append_u32le(out, entry.size.value_or(static_cast<std::uint32_t>(entry.contents.size())));
    append_u32le(out, entry.offset.value_or(static_cast<std::uint32_t>(contents_at)));
    // An entry is its size, its offset, 8 zero bytes and a 16-byte zero-filled name field, 32
    // bytes in all; a 12-byte name leaves 4 zeros after it.
    out.resize(out.size() + 8);
    const std::size_t name_at = out.size();
    out.resize(name_at + 16);
    std::copy(entry.name.begin(), entry.name.end(), out.begin() + static_cast<std::ptrdiff_t>(name_at));
    contents_at += entry.contents.size();
  }
  for (const HalEntry& entry : archive.entries) out.insert(out.end(), entry.contents.begin(), entry.contents.end());
  out.insert(out.end(), archive.trailing.begin(), archive.trailing.end());
  return out;
}

}  // namespace vb::test
