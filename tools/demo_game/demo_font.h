#pragma once

#include <array>
#include <cstdint>

#include "common/file_io.h"

// The demo's font: 5 x 7 glyphs of the printable ASCII characters, drawn from code.
namespace vb::demo {

// One ZFONT.DAT record: rows 0 to 6 (bit 7 the leftmost column), then the advance in pixels.
using FontGlyph = std::array<std::uint8_t, 8>;

// Glyph n is the character of code n for the codes below; ZFONT.TAB maps each to itself.
inline constexpr std::uint32_t kFirstFontCode = 32;
inline constexpr std::uint32_t kLastFontCode = 126;

// The glyph of a printable ASCII character; all zero for any other.
FontGlyph demo_glyph(char c);

Bytes font_glyph_file();  // ZFONT.DAT
Bytes font_table_file();  // ZFONT.TAB

}  // namespace vb::demo
