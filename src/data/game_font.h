#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace vb {

struct ConsoleLog;
struct GameFilesystem;

// ZFONT.DAT: 8 × 8 one-bit glyphs, one byte per row.
using FontGlyph = std::array<std::uint8_t, 8>;
using FontGlyphs = std::vector<FontGlyph>;
// ZFONT.TAB: the glyph number of each code of the game's character set; 0 = no glyph.
using FontTable = std::array<std::uint8_t, 256>;
// Unicode code point -> glyph number.
using GlyphMap = std::unordered_map<std::uint32_t, std::uint32_t>;

// The code point of each byte of the game's character set (code page 437 with the Polish
// letters of the Mazovia code page).
extern const std::array<std::uint32_t, 256> kGameCharacterSet;

// The whole glyphs of the bytes; a trailing partial glyph is dropped.
FontGlyphs font_glyphs_from_bytes(std::span<const std::uint8_t> bytes);

FontGlyphs load_font_data(GameFilesystem& files, ConsoleLog& log);
FontTable load_font_table(GameFilesystem& files, ConsoleLog& log);
GlyphMap build_glyph_map(const FontTable& table);

}  // namespace vb
