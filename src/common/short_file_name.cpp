/*
 * Builds upper-cased 12-byte file-name keys from text or from raw fields, trims them for display
 * and hashes them for unordered containers; equal keys come from names that differ only in the
 * case of a-z.
 */
#include "common/short_file_name.h"

#include <algorithm>
#include <cstring>

namespace vb {
namespace {

// Only ASCII a-z changes, and no locale is consulted, so keys do not depend on the host's
// settings.
std::uint8_t upper_ascii(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace

std::string_view ShortFileName::text() const {
  std::size_t length = bytes.size();
  while (length > 0 && bytes[length - 1] == 0) --length;
  return {reinterpret_cast<const char*>(bytes.data()), length};
}

ShortFileName copy_upper_file_name(std::string_view name) {
  ShortFileName key;
  // Longer names are cut to 12 bytes; shorter ones keep the key's zero padding.
  const std::size_t count = std::min(name.size(), key.bytes.size());
  for (std::size_t i = 0; i < count; ++i) key.bytes[i] = upper_ascii(static_cast<std::uint8_t>(name[i]));
  return key;
}

ShortFileName upper_short_file_name(std::span<const std::uint8_t, 12> field) {
  ShortFileName key;
  for (std::size_t i = 0; i < key.bytes.size(); ++i) key.bytes[i] = upper_ascii(field[i]);
  return key;
}

std::size_t ShortFileNameHash::operator()(const ShortFileName& name) const {
  // FNV-1a over the 12 bytes.
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint8_t byte : name.bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

}  // namespace vb
