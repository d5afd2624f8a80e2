#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "common/file_io.h"

namespace vb::test {

// ZFONT.DAT with `count` glyphs; glyph n has every row equal to n (low byte), plus `extra` bytes.
Bytes font_glyph_file(std::size_t count, std::size_t extra = 0);

// ZFONT.TAB: 256 bytes, zero except the given (code, glyph) pairs.
Bytes font_table_file(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> glyphs);

}  // namespace vb::test

namespace vb::test {

// ZFONT.DAT from whole glyph records (7 pixel rows, bit 7 leftmost, then the advance byte).
Bytes font_glyph_records(std::initializer_list<std::array<std::uint8_t, 8>> glyphs);

}  // namespace vb::test
