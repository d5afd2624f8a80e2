/*
 * Builds raw font file bytes for tests: glyph data as consecutive 8-byte records, and a 256-byte
 * table from character code to glyph.
 */
#include "game_files/font_writer.h"

namespace vb::test {

Bytes font_glyph_file(std::size_t count, std::size_t extra) {
  Bytes out;
  // Only the low byte is kept, so glyph 300 is eight bytes of 44.
  for (std::size_t n = 0; n < count; ++n) out.insert(out.end(), 8, static_cast<std::uint8_t>(n));
  out.insert(out.end(), extra, 0xAA);
  return out;
}

Bytes font_table_file(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> glyphs) {
  Bytes out(256, 0);
  // When a code is repeated, the last glyph given wins.
  for (const auto& [code, glyph] : glyphs) out[code] = glyph;
  return out;
}

}  // namespace vb::test

namespace vb::test {

Bytes font_glyph_records(std::initializer_list<std::array<std::uint8_t, 8>> glyphs) {
  Bytes out;
  for (const auto& glyph : glyphs) out.insert(out.end(), glyph.begin(), glyph.end());
  return out;
}

}  // namespace vb::test
