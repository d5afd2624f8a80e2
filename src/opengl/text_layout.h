#pragma once

#include <cstdint>
#include <string_view>

#include "common/utf8.h"
#include "data/game_font.h"
#include "video_api/text_printer.h"

namespace vb {

// The game font as the printers use it: glyphs of 7 pixel rows (bytes 0..6, bit 7 leftmost)
// with the advance width in byte 7, and the code point map. No glyphs: no text at all.
struct PrinterFont {
  FontGlyphs glyphs;
  GlyphMap glyph_map;
};

// One glyph cell of laid-out text: its lower-left corner in window pixels, its glyph and its
// width in font pixels.
struct PlacedGlyph {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::uint32_t glyph = 0;
  std::uint32_t width = 0;

  friend bool operator==(const PlacedGlyph&, const PlacedGlyph&) = default;
};

// The glyph of a code point: its map entry, else the entry of "?", else glyph 0; a number at or
// past the glyph count (a table that names glyphs the font lacks) also gives glyph 0. Needs at
// least one glyph.
std::uint32_t glyph_for_code_point(const PrinterFont& font, std::uint32_t code_point);

// Lays the UTF-8 text out from (x, y), the lower-left corner of its first cell, and calls
// `place` with each glyph cell in order. A decoded 0 ends the text; a line feed starts the next
// line 8 x scale pixels lower. Nothing for a font without glyphs.
template <class Place>
void for_each_text_glyph(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle& style,
                         const PrinterFont& font, Place&& place);

// ---- implementation ----

template <class Place>
void for_each_text_glyph(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle& style,
                         const PrinterFont& font, Place&& place) {
  if (font.glyphs.empty()) return;
  const std::int64_t scale = style.scale;
  std::int64_t pen_x = x;
  std::int64_t line_y = y;
  while (true) {
    const std::uint32_t code_point = decode_utf8(text);
    if (code_point == 0) return;
    if (code_point == 10) {
      pen_x = x;
      line_y -= 8 * scale;
      continue;
    }
    const std::uint32_t glyph = glyph_for_code_point(font, code_point);
    const std::uint32_t width = (style.fixed_width & 1) != 0 ? 7u : font.glyphs[glyph][7];
    place(PlacedGlyph{pen_x, line_y, glyph, width});
    pen_x += width * scale;
  }
}

}  // namespace vb
