/*
 * Checks for_each_text_glyph and glyph_for_code_point on a six-glyph font. Advances scale with the
 * glyph width, or with seven units when fixed width is on. Line feeds drop eight scaled units, and
 * text stops at its end, a zero byte or bad UTF-8. Unknown characters fall back to '?', then to
 * glyph 0.
 */
#include "opengl/text_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace vb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Glyph 0 is a blank of width 3; 'A' (1) is 5 wide, 'B' (2) 6, 'C' (3) 4, 'i' (4) 2, '?' (5) 6.
PrinterFont sample_font() {
  PrinterFont font;
  // The last of each row's eight bytes is the width that placed glyphs report.
  font.glyphs = {{0, 0, 0, 0, 0, 0, 0, 3},    {0xF0, 0, 0, 0, 0, 0, 0, 5}, {0xF8, 0, 0, 0, 0, 0, 0, 6},
                 {0xE0, 0, 0, 0, 0, 0, 0, 4}, {0x80, 0, 0, 0, 0, 0, 0, 2}, {0xFC, 0, 0, 0, 0, 0, 0, 6}};
  font.glyph_map = {{'A', 1}, {'B', 2}, {'C', 3}, {'i', 4}, {'?', 5}};
  return font;
}

// Collects the glyphs in the order the callback receives them, starting at 10, 100 unless other
// coordinates are passed.
std::vector<PlacedGlyph> lay_out(std::string_view text, const TextStyle& style, const PrinterFont& font,
                                 std::int32_t x = 10, std::int32_t y = 100) {
  std::vector<PlacedGlyph> glyphs;
  for_each_text_glyph(x, y, text, style, font, [&](const PlacedGlyph& glyph) { glyphs.push_back(glyph); });
  return glyphs;
}

TEST(TextLayout, LinesAdvanceByGlyphWidthAndDropEightUnitsAtALineFeed) {
  const TextStyle style{.scale = 2};
  // At scale 2, A is 5 wide, so B starts 10 further on at 20. The line feed returns x to 10 and
  // lowers y by 8 x 2 = 16, to 84.
  EXPECT_THAT(lay_out("AB\nC", style, sample_font()),
              ElementsAre(PlacedGlyph{10, 100, 1, 5}, PlacedGlyph{20, 100, 2, 6}, PlacedGlyph{10, 84, 3, 4}));
}

TEST(TextLayout, FixedWidthAdvancesSevenUnitsWhateverTheGlyph) {
  const TextStyle style{.scale = 3, .fixed_width = 1};
  // Each step is 7 x 3 = 21 and every glyph reports width 7. With fixed_width 2, 'i' reports its
  // real width 2.
  EXPECT_THAT(lay_out("iii", style, sample_font(), 0, 0),
              ElementsAre(PlacedGlyph{0, 0, 4, 7}, PlacedGlyph{21, 0, 4, 7}, PlacedGlyph{42, 0, 4, 7}));
  // Only bit 0 of the flag counts.
  EXPECT_EQ(lay_out("i", TextStyle{.scale = 1, .fixed_width = 2}, sample_font()).front().width, 2u);
}

TEST(TextLayout, TheTextEndsAtItsEndAZeroByteOrAnUndecodableByte) {
  const TextStyle style{.scale = 1};
  EXPECT_THAT(lay_out("", style, sample_font()), IsEmpty());
  EXPECT_EQ(lay_out(std::string_view("AB\0CC", 5), style, sample_font()).size(), 2u);
  // 0xF8 cannot begin a UTF-8 sequence, so layout stops after A.
  EXPECT_EQ(lay_out("A\xF8"
                    "B",
                    style, sample_font())
                .size(),
            1u);
  EXPECT_EQ(lay_out("A\xC3", style, sample_font()).size(), 1u);  // a sequence cut short
}

TEST(TextLayout, ACharacterTheFontLacksTakesTheGlyphAndWidthOfTheQuestionMark) {
  // The two bytes decode to one code point missing from glyph_map. It takes glyph 5 and advances
  // 6, so A lands at 16.
  EXPECT_THAT(lay_out("\xC3\xA9"
                      "A",
                      TextStyle{.scale = 1}, sample_font()),
              ElementsAre(PlacedGlyph{10, 100, 5, 6}, PlacedGlyph{16, 100, 1, 5}));
}

TEST(TextLayout, GlyphNumbersTheFontLacksFallBackToGlyphZero) {
  PrinterFont font = sample_font();
  font.glyph_map['Z'] = 200;  // a table naming glyphs past the end of the font
  EXPECT_EQ(glyph_for_code_point(font, 'Z'), 0u);
  font.glyph_map.erase('?');
  EXPECT_EQ(glyph_for_code_point(font, 0x263A), 0u);
  font.glyph_map['?'] = 6;
  // Glyph 6 is one past the last index 5, so the lookup falls back to glyph 0.
  EXPECT_EQ(glyph_for_code_point(font, 0x263A), 0u);
  EXPECT_THAT(lay_out("Z", TextStyle{.scale = 1}, font), ElementsAre(PlacedGlyph{10, 100, 0, 3}));
}

TEST(TextLayout, AFontWithoutGlyphsLaysOutNothing) {
  PrinterFont font;
  font.glyph_map = {{'A', 0}};
  EXPECT_THAT(lay_out("AAA", TextStyle{.scale = 1}, font), IsEmpty());
}

TEST(TextLayout, PositionsDoNotOverflowFarOutside) {
  const std::string text(4, 'B');
  // The fourth B lies 3 x 6 x 255 = 4590 past a start near INT32_MAX, so x must be held wider than
  // 32 bits.
  const std::vector<PlacedGlyph> glyphs = lay_out(text, TextStyle{.scale = 255}, sample_font(), INT32_MAX - 10, 0);
  EXPECT_EQ(glyphs.back().x, std::int64_t{INT32_MAX} - 10 + 3 * 6 * 255);
}

}  // namespace
}  // namespace vb
