#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace vb {

// The 12-byte key of a game file name in 8.3 form: a-z upper-cased, zero-padded.
struct ShortFileName {
  std::array<std::uint8_t, 12> bytes{};

  friend bool operator==(const ShortFileName&, const ShortFileName&) = default;

  // The bytes cut after the last non-zero byte, as shown in messages.
  std::string_view text() const;
  bool empty() const { return bytes == std::array<std::uint8_t, 12>{}; }
};

// The first 12 bytes of the name with a-z upper-cased; every other byte copied unchanged.
ShortFileName copy_upper_file_name(std::string_view name);

// A key from a raw 12-byte name field, a-z upper-cased, bytes after a zero kept.
ShortFileName upper_short_file_name(std::span<const std::uint8_t, 12> field);

struct ShortFileNameHash {
  std::size_t operator()(const ShortFileName& name) const;
};

}  // namespace vb
