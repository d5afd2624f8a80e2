/*
 * Lays out a save file's opening bytes: fixed-width text fields padded with zeros, little-endian
 * numbers, then filler bytes.
 */
#include "support/save_slot_head.h"

#include <algorithm>

#include "common/little_endian.h"

namespace vb::test {

namespace {

void append_field(Bytes& out, std::string_view text, std::size_t size) {
  const std::size_t start = out.size();
  out.resize(start + size, 0);
  // Longer text is cut to the field; a 4-character title fills 4 of 16 bytes, the rest stay zero.
  std::copy_n(text.begin(), std::min(text.size(), size), out.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace

Bytes write_save_head(const SaveHeadSpec& spec) {
  Bytes out;
  append_field(out, spec.signature, 16);
  append_u32le(out, spec.scheme_hash);
  append_field(out, spec.title, 16);
  append_u32le(out, spec.first_count);
  append_u32le(out, spec.second_count);
  append_field(out, spec.level_name, 64);
  append_u32le(out, spec.skill);
  // The fields take 112 bytes (16, 4, 16, 4, 4, 64, 4) before the filler tail.
  out.resize(out.size() + spec.tail, 0xAB);
  return out;
}

}  // namespace vb::test
