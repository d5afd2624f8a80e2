#include <gtest/gtest.h>

#include <limits>

#include "software/software_text_printer.h"
#include "video_driver.h"

namespace vb {
namespace {

std::uint32_t code(const PreparedGlyph& glyph, std::uint32_t row, std::uint32_t column) {
  return (glyph.rows[row] >> (2 * column)) & 3u;
}

TEST(SoftwareText, GlyphsGetInkAndAShadowDownAndRight) {
  FontGlyph top_left{0x80, 0, 0, 0, 0, 0, 0, 5};
  FontGlyph corner{0, 0, 0, 0, 0, 0, 0x01, 8};   // ink at row 6, column 7: no room for a shadow
  FontGlyph column0{0, 0x80, 0, 0, 0, 0, 0, 3};  // nothing shadows into column 0
  const std::vector<PreparedGlyph> glyphs = prepare_font_glyphs({top_left, corner, column0});
  EXPECT_EQ(code(glyphs[0], 0, 0), 1u);
  EXPECT_EQ(code(glyphs[0], 1, 1), 2u);
  EXPECT_EQ(glyphs[0].advance, 5);
  for (std::uint32_t r = 0; r < 8; ++r) {
    for (std::uint32_t c = 0; c < 8; ++c) {
      if ((r == 0 && c == 0) || (r == 1 && c == 1)) continue;
      EXPECT_EQ(code(glyphs[0], r, c), 0u) << r << "," << c;
    }
  }
  EXPECT_EQ(code(glyphs[1], 6, 7), 1u);
  EXPECT_EQ(glyphs[1].rows[7], 0u);
  EXPECT_EQ(code(glyphs[2], 2, 1), 2u);
  EXPECT_EQ(code(glyphs[2], 2, 0), 0u);
}

// A font of four glyphs: 0 empty, 1 a full ink block (rows 0..6), 2 a single ink pixel at the
// top left, 3 the "?" glyph (the top row), mapped from 'E', 'B', 'D', '?'.
struct TextWindow : test::TestWindow {
  std::unique_ptr<SoftwareTextPrinter> printer;
  TextWindow(std::uint32_t width, std::uint32_t height, std::uint32_t fill, bool with_question_mark = true)
      : TestWindow(width, height, fill) {
    const FontGlyphs glyphs{FontGlyph{0, 0, 0, 0, 0, 0, 0, 6},
                            FontGlyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 8},
                            FontGlyph{0x80, 0, 0, 0, 0, 0, 0, 4}, FontGlyph{0xFF, 0, 0, 0, 0, 0, 0, 5}};
    GlyphMap map{{'E', 0}, {'B', 1}, {'D', 2}, {'X', 9}};
    if (with_question_mark) map.emplace('?', 3);
    if (ok()) printer = std::make_unique<SoftwareTextPrinter>(window, PixelSize{width, height}, glyphs, std::move(map));
  }
};

TextStyle style(std::uint32_t scale, RgbaColour colour, RgbaColour background, std::uint8_t flags = 0) {
  return TextStyle{scale, colour, background, flags};
}

TEST(SoftwareText, LinesRunDownFromTheGivenBottomEdge) {
  TextWindow window(64, 480, 0);
  ASSERT_TRUE(window.ok());
  // "D", a line feed and "D" at (10, 0), scale 2: the first cell's top row is 480 - 16 = 464,
  // the second line's 480, below the window.
  window.printer->queue_text(10, 0, "D\nD", style(2, {255, 255, 255, 255}, {0, 0, 0, 0}));
  window.printer->flush();
  EXPECT_EQ(window.pixel(10, 464), 0xFFFFFFFFu);
  EXPECT_EQ(window.pixel(11, 465), 0xFFFFFFFFu);
  // The shadow: the average with the background, (127, 127, 127, 127), blended by its alpha.
  EXPECT_EQ(window.pixel(12, 466), 0x3F3F3F3Fu);
  EXPECT_EQ(window.pixel(9, 464), 0u);
}

TEST(SoftwareText, BackgroundOfAlphaZeroLeavesPixelsExactlyAlone) {
  TextWindow window(32, 16, 0x5A123456u);
  ASSERT_TRUE(window.ok());
  window.printer->queue_text(0, 0, "E", style(1, {255, 255, 255, 255}, {9, 9, 9, 0}));
  window.printer->flush();
  const SurfacePixels s = window.surface();
  for (std::uint64_t i = 0; i < s.length; ++i) ASSERT_EQ(s.pixels[i], 0x5A123456u);
}

TEST(SoftwareText, ShadowBlendsTheAverageOfColourAndBackground) {
  TextWindow window(32, 16, 0);
  ASSERT_TRUE(window.ok());
  window.printer->queue_text(0, 0, "D", style(1, {230, 230, 140, 255}, {100, 50, 0, 0}));
  window.printer->flush();
  // Table colour (165, 140, 70, 127) over black: colours floor(c x 127 / 255), top byte
  // floor(127 x 127 / 255).
  EXPECT_EQ(window.pixel(1, 9), (63u << 24) | (82u << 16) | (69u << 8) | 34u);
  EXPECT_EQ(window.pixel(0, 8), 0xFFE6E68Cu);
}

TEST(SoftwareText, FixedAdvanceDrawsSevenColumnsAndMissingCodePointsUseQuestionMark) {
  TextWindow window(64, 16, 0);
  ASSERT_TRUE(window.ok());
  // Glyph 1 is 8 wide; with the fixed advance its eighth column is not drawn and the next glyph
  // starts at column 7.
  window.printer->queue_text(0, 0, "BB", style(1, {255, 0, 0, 255}, {0, 0, 0, 0}, 1));
  window.printer->flush();
  EXPECT_EQ(window.pixel(6, 8), 0xFFFF0000u);
  EXPECT_EQ(window.pixel(7, 8), 0xFFFF0000u);  // the second glyph's first column
  EXPECT_EQ(window.pixel(14, 8), 0u);
  // 'Z' is not in the font: "?" with its own advance (5), then "D".
  TextWindow other(64, 16, 0);
  other.printer->queue_text(0, 0, "ZD", style(1, {0, 255, 0, 255}, {0, 0, 255, 255}));
  other.printer->flush();
  EXPECT_EQ(other.pixel(4, 8), 0xFF00FF00u);  // the "?" glyph's top row
  EXPECT_EQ(other.pixel(5, 8), 0xFF00FF00u);  // "D" starts at column 5
  EXPECT_EQ(other.pixel(9, 8), 0u);           // after D's 4 columns nothing more
}

TEST(SoftwareText, GlyphsTheFontLacksAreNotQueuedAndTextEndsAtZero) {
  TextWindow window(64, 16, 0, false);
  ASSERT_TRUE(window.ok());
  // 'X' maps past the font; 'Z' has no glyph and there is no "?"; the NUL ends the text.
  window.printer->queue_text(0, 0, std::string_view("XZ\0B", 4), style(1, {255, 255, 255, 255}, {1, 1, 1, 255}));
  window.printer->flush();
  const SurfacePixels s = window.surface();
  for (std::uint64_t i = 0; i < s.length; ++i) ASSERT_EQ(s.pixels[i], 0u);
}

TEST(SoftwareText, CellsAreClippedPixelByPixel) {
  TextWindow window(16, 16, 0);
  ASSERT_TRUE(window.ok());
  const TextStyle big = style(3, {255, 255, 255, 255}, {10, 10, 10, 255});
  window.printer->queue_text(-10, -5, "B", big);
  window.printer->queue_text(std::numeric_limits<std::int32_t>::max(), 0, "BBBB", big);
  window.printer->queue_text(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "B",
                             big);
  window.printer->queue_text(0, std::numeric_limits<std::int32_t>::min(), "B\nB", style(255, {1, 1, 1, 255}, {}));
  window.printer->flush();
  // The first glyph, 24 x 24 at columns -10 .. 13 and rows -3 .. 20: its ink covers columns
  // 0..13 of every row (ink rows 0..6 end at row 17); the other texts lie wholly outside.
  EXPECT_EQ(window.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(window.pixel(13, 15), 0xFFFFFFFFu);
  EXPECT_EQ(window.pixel(14, 0), 0u);
}

}  // namespace
}  // namespace vb
