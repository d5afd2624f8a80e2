/*
 * Turns ZFONT.DAT and ZFONT.TAB into glyph bitmaps and a map from Unicode code points to glyph
 * numbers. load_font_data and load_font_table read through read_resource and fall back to empty
 * data after logging; build_glyph_map then pairs each table code with its code point from
 * kGameCharacterSet and adds fallbacks.
 */
#include "data/game_font.h"

#include <algorithm>
#include <string>

#include "data/console_log.h"
#include "data/game_filesystem.h"

namespace vb {

const std::array<std::uint32_t, 256> kGameCharacterSet = [] {
  std::array<std::uint32_t, 256> table{};
  // The lower half maps each byte to the same code point.
  for (std::uint32_t c = 0; c < 0x80; ++c) table[c] = c;
  constexpr std::array<std::uint32_t, 128> kUpperHalf = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x0105, 0x00E7,  // 0x80
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x0107, 0x00C4, 0x0104,  // 0x88
      0x0118, 0x0119, 0x0142, 0x00F4, 0x00F6, 0x0106, 0x00FB, 0x00F9,  // 0x90
      0x015A, 0x00D6, 0x00DC, 0x00A2, 0x0141, 0x00A5, 0x015B, 0x0192,  // 0x98
      0x0179, 0x017B, 0x00F3, 0x00D3, 0x0144, 0x0143, 0x017A, 0x017C,  // 0xA0
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
  };
  std::copy(kUpperHalf.begin(), kUpperHalf.end(), table.begin() + 0x80);
  return table;
}();

FontGlyphs font_glyphs_from_bytes(std::span<const std::uint8_t> bytes) {
  // The glyph count is the byte count divided by 8, e.g. 2050 bytes give 256 glyphs and the last 2
  // bytes are ignored.
  FontGlyphs glyphs(bytes.size() / 8);
  for (std::size_t i = 0; i < glyphs.size(); ++i) std::copy_n(bytes.begin() + 8 * i, 8, glyphs[i].begin());
  return glyphs;
}

FontGlyphs load_font_data(GameFilesystem& files, ConsoleLog& log) {
  IoResult<Bytes> bytes = read_resource(files, copy_upper_file_name("ZFONT.DAT"), kMaxFontResourceSize);
  if (!bytes) {
    console_log_line(log, "Failed to load font file! Error: " + std::string(io_error_name(bytes.error())));
    return {};
  }
  return font_glyphs_from_bytes(*bytes);
}

FontTable load_font_table(GameFilesystem& files, ConsoleLog& log) {
  FontTable table{};
  IoResult<Bytes> bytes = read_resource(files, copy_upper_file_name("ZFONT.TAB"), kMaxFontResourceSize);
  if (!bytes) {
    console_log_line(log, "Failed to load font table file! Error: " + std::string(io_error_name(bytes.error())));
    return table;
  }
  // The table must be exactly 256 bytes; any other size leaves every entry 0, so build_glyph_map
  // finds no glyphs but its fallbacks.
  if (bytes->size() != table.size()) {
    console_log_line(log, "Unexpected size of the font table file!");
    return table;
  }
  std::copy(bytes->begin(), bytes->end(), table.begin());
  return table;
}

GlyphMap build_glyph_map(const FontTable& table) {
  GlyphMap map;
  for (std::size_t c = 0; c < table.size(); ++c) {
    // Codes whose table entry is 0 get no glyph; emplace never overwrites, so a code point already
    // present keeps its first glyph.
    if (table[c] != 0) map.emplace(kGameCharacterSet[c], table[c]);
  }
  // 'A' and 'a' fall back to glyph 0 only when the table gave them none, since emplace leaves an
  // existing key alone.
  map.emplace(std::uint32_t{'A'}, 0u);
  map.emplace(std::uint32_t{'a'}, 0u);
  constexpr std::pair<char, char> kStandIns[] = {{'_', '-'}, {'|', 'I'}, {'[', '('}, {']', ')'}, {'{', '('}, {'}', ')'}};
  for (const auto& [missing, replacement] : kStandIns) {
    const auto found = map.find(static_cast<std::uint32_t>(replacement));
    if (!map.contains(static_cast<std::uint32_t>(missing)) && found != map.end()) {
      // The glyph is copied out before emplace, which may rehash and so invalidate found. Example:
      // if '-' has glyph 13 and '_' has none, '_' gets 13.
      const std::uint32_t glyph = found->second;
      map.emplace(static_cast<std::uint32_t>(missing), glyph);
    }
  }
  return map;
}

}  // namespace vb
