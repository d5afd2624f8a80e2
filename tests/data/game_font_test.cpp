#include "data/game_font.h"

#include <gtest/gtest.h>

#include <set>

#include "data/console_log.h"
#include "data/game_filesystem.h"
#include "game_files/font_writer.h"
#include "game_files/game_directory_builder.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"

namespace vb {
namespace {

std::string as_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }


TEST(GameFont, LoadsGlyphsAndTableLooseOrArchived) {
  test::GameDirectoryBuilder game;
  // The archived ZFONT.DAT holds only stale text, so 128 glyphs with glyph 127 all 127 prove that
  // the lower-case loose copy was read.
  game.archived("ZFONT.DAT", "stale").archived("ZFONT.TAB", as_text(test::font_table_file({{'x', 3}})));
  game.write_archive();
  game.loose("zfont.dat", as_text(test::font_glyph_file(128, 3)));  // 1027 bytes
  GameFilesystem files = test::open_quiet_filesystem(game);
  ConsoleLog log;
  test::CapturedStdout out;
  const FontGlyphs glyphs = load_font_data(files, log);
  ASSERT_EQ(glyphs.size(), 128u);
  EXPECT_EQ(glyphs[127], (FontGlyph{127, 127, 127, 127, 127, 127, 127, 127}));
  EXPECT_EQ(load_font_table(files, log)['x'], 3);
  EXPECT_EQ(out.take(), "");
}

TEST(GameFont, FailuresGiveEmptyValuesAndOneLine) {
  // A table one byte short of 256 and one byte past it are both refused with the same line and an
  // all-zero table.
  for (std::size_t size : {255u, 257u}) {
    test::GameDirectoryBuilder game;
    game.loose("ZFONT.TAB", std::string(size, '\x05'));
    GameFilesystem files = test::open_quiet_filesystem(game);
    ConsoleLog log;
    test::CapturedStdout out;
    EXPECT_EQ(load_font_table(files, log), FontTable{});
    EXPECT_EQ(out.take(), "Unexpected size of the font table file!\n");
  }
  test::GameDirectoryBuilder empty;
  GameFilesystem files = test::open_quiet_filesystem(empty);
  ConsoleLog log;
  test::CapturedStdout out;
  EXPECT_TRUE(load_font_data(files, log).empty());
  EXPECT_EQ(load_font_table(files, log), FontTable{});
  EXPECT_EQ(out.take(),
            "Failed to load font file! Error: not_found\n"
            "Failed to load font table file! Error: not_found\n");
  // Without a table only "A" and "a" have glyphs.
  EXPECT_EQ(build_glyph_map(FontTable{}), (GlyphMap{{'A', 0}, {'a', 0}}));
}

TEST(GameFont, CharacterSetIsCodePage437WithPolishLetters) {
  // All 256 entries must differ, so no two bytes decode to the same character.
  const std::set<std::uint32_t> distinct(kGameCharacterSet.begin(), kGameCharacterSet.end());
  EXPECT_EQ(distinct.size(), 256u);
  EXPECT_EQ(kGameCharacterSet[0x41], 0x41u);
  EXPECT_EQ(kGameCharacterSet[0x86], 0x0105u);  // ą
  EXPECT_EQ(kGameCharacterSet[0xA7], 0x017Cu);  // ż
  EXPECT_EQ(kGameCharacterSet[0x81], 0x00FCu);  // ü
  EXPECT_EQ(kGameCharacterSet[0xDB], 0x2588u);  // full block
  EXPECT_EQ(kGameCharacterSet[0xFF], 0x00A0u);
}

// Entries past the end of bytes stay zero.
FontTable table_of(const Bytes& bytes) {
  FontTable table{};
  std::copy(bytes.begin(), bytes.end(), table.begin());
  return table;
}

TEST(GameFont, GlyphMapStandInsNeverReplaceOwnGlyphs) {
  const GlyphMap map = build_glyph_map(
      table_of(test::font_table_file({{0x86, 40}, {'-', 7}, {'I', 8}, {'(', 9}, {')', 10}, {'{', 11}, {'A', 12}})));
  EXPECT_EQ(map.at(0x0105), 40u);
  EXPECT_EQ(map.at('_'), 7u);
  EXPECT_EQ(map.at('|'), 8u);
  EXPECT_EQ(map.at('['), 9u);
  EXPECT_EQ(map.at(']'), 10u);
  EXPECT_EQ(map.at('{'), 11u);  // its own glyph
  EXPECT_EQ(map.at('}'), 10u);
  EXPECT_EQ(map.at('A'), 12u);
  EXPECT_EQ(map.at('a'), 0u);
  EXPECT_FALSE(map.contains('?'));
}

}  // namespace
}  // namespace vb
