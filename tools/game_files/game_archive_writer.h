#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"

namespace vb::test {

// One entry of a synthetic main.hal. The name field is written as given (at most 12 bytes,
// zero-padded), so it may hold bytes after a terminating zero.
struct HalEntry {
  std::string name;
  Bytes contents;
  // Written in place of the real size and offset, for entries that lie outside the file.
  std::optional<std::uint32_t> size;
  std::optional<std::uint32_t> offset;
};

struct HalArchive {
  std::vector<HalEntry> entries;
  std::optional<std::uint32_t> count;  // in place of the number of entries (to overrun the file)
  std::uint32_t id = 0x4B555041;       // "APUK"
  Bytes trailing;                      // after the last contents
};

HalEntry hal_entry(std::string_view name, std::string_view contents);

// Header, entry table, then each entry's contents in table order.
Bytes build_hal_archive(const HalArchive& archive);

}  // namespace vb::test
