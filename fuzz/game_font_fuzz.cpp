#include <algorithm>

#include "data/game_font.h"

// The font readers take whole files; the glyph map is built from any 256-byte table.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vb::FontGlyphs glyphs = vb::font_glyphs_from_bytes(std::span(data, size));
  if (glyphs.size() != size / 8) __builtin_trap();
  vb::FontTable table{};
  std::copy_n(data, std::min(size, table.size()), table.begin());
  const vb::GlyphMap map = vb::build_glyph_map(table);
  if (!map.contains('A') || !map.contains('a')) __builtin_trap();
  return 0;
}
