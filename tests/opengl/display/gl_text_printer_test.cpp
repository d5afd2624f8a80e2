/*
 * Tests GlTextPrinter with a hand-built four-glyph font. Queued text draws nothing until flush.
 * The tests check where ink, shadow and background land for a scaled glyph and for a second line.
 * They also check that an invisible background leaves the window showing and dims the shadow.
 * Overrunning a batch flushes the earlier glyphs, and a font without glyphs queues nothing.
 */
#include "opengl/gl_text_printer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "opengl/display/gl_test_window.h"

namespace vb {
namespace {

using test::kBlack;
using test::pixel_at;
using test::rgb_of;
using test::Rgba;

constexpr Rgba kInk{200, 100, 0, 0};
constexpr Rgba kPaper{0, 50, 100, 0};
// kShadow is the midpoint of kInk and kPaper in each channel: (200 + 0) / 2, (100 + 50) / 2 and (0
// + 100) / 2.
constexpr Rgba kShadow{100, 75, 50, 0};

// Glyph 0 blank (width 3); 'A' (1): a solid 7 x 7 block, 7 wide; 'B' (2): only its top-left
// pixel, 5 wide; '?' (3): blank, 4 wide.
PrinterFont block_font() {
  PrinterFont font;
  // Each glyph is seven row bytes, top row first with the leftmost pixel in the top bit, then its
  // advance width; 0xFE sets seven pixels.
  font.glyphs = {{0, 0, 0, 0, 0, 0, 0, 3},
                 {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 7},
                 {0x80, 0, 0, 0, 0, 0, 0, 5},
                 {0, 0, 0, 0, 0, 0, 0, 4}};
  font.glyph_map = {{'A', 1}, {'B', 2}, {'?', 3}};
  return font;
}

// At scale 2 each glyph pixel is 2 x 2 and a cell is 16 pixels tall: seven ink rows plus a bottom
// row.
constexpr TextStyle kStyle{.scale = 2, .foreground_color = {200, 100, 0, 255}, .background_color = {0, 50, 100, 255}};

TEST(GlTextPrinter, GlyphCellsShowInkShadowAndBackgroundWhereTheLayoutPutsThem) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{200, 150});
  window->clear(RgbaColour{0, 0, 0, 255});
  GlTextPrinter printer(PixelSize{200, 150}, block_font());
  // The newline starts a second line below the first, at the same x.
  printer.queue_text(10, 100, "AB\nA", kStyle);
  EXPECT_EQ(rgb_of(pixel_at(window->take_screenshot(), 11, 110)), kBlack);  // queued, not drawn
  printer.flush();

  const RgbaImage shot = window->take_screenshot();
  // A: x 10..23, y 100..115; its ink is rows 0..6 from the top, y 102..115.
  EXPECT_EQ(rgb_of(pixel_at(shot, 10, 115)), kInk);
  EXPECT_EQ(rgb_of(pixel_at(shot, 23, 102)), kInk);
  EXPECT_EQ(rgb_of(pixel_at(shot, 10, 100)), kPaper);   // bottom row, column 0
  EXPECT_EQ(rgb_of(pixel_at(shot, 12, 101)), kShadow);  // bottom row, under the ink
  EXPECT_EQ(rgb_of(pixel_at(shot, 23, 100)), kShadow);
  EXPECT_EQ(rgb_of(pixel_at(shot, 9, 110)), kBlack);
  // B starts 7 x 2 pixels on; its only ink pixel is its top-left one.
  EXPECT_EQ(rgb_of(pixel_at(shot, 24, 115)), kInk);
  // (26, 112) is column 1, row 1 of B: one glyph pixel down and right of its only ink pixel.
  EXPECT_EQ(rgb_of(pixel_at(shot, 26, 112)), kShadow);
  EXPECT_EQ(rgb_of(pixel_at(shot, 30, 110)), kPaper);
  EXPECT_EQ(rgb_of(pixel_at(shot, 34, 110)), kBlack);  // B is 5 x 2 wide
  // The second line, 16 pixels lower.
  EXPECT_EQ(rgb_of(pixel_at(shot, 10, 99)), kInk);
  // (10, 84) is column 0 of the second line's bottom row, where there is no shadow.
  EXPECT_EQ(rgb_of(pixel_at(shot, 10, 84)), kPaper);
  EXPECT_EQ(rgb_of(pixel_at(shot, 24, 99)), kBlack);
}

TEST(GlTextPrinter, AnInvisibleBackgroundLeavesTheWindowAndHalvesTheShadow) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{200, 150});
  window->clear(RgbaColour{0, 0, 0, 255});
  GlTextPrinter printer(PixelSize{200, 150}, block_font());
  TextStyle style = kStyle;
  style.background_color = {0, 50, 100, 0};
  printer.queue_text(10, 100, "A", style);
  printer.flush();

  const RgbaImage shot = window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(shot, 10, 100)), kBlack);
  EXPECT_EQ(rgb_of(pixel_at(shot, 11, 110)), kInk);
  // Half of kShadow in each channel, over the black window.
  EXPECT_TRUE(test::near_rgb(pixel_at(shot, 12, 100), Rgba{50, 37, 25, 0}));
}

TEST(GlTextPrinter, TheGlyphPastTheBatchFlushesTheFirstBatchSoNothingIsLost) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{640, 480});
  window->clear(RgbaColour{0, 0, 0, 255});
  GlTextPrinter printer(PixelSize{640, 480}, block_font());
  const TextStyle style{.scale = 1, .foreground_color = {255, 255, 255, 255}, .background_color = {0, 0, 0, 255}};
  const std::string line(64, 'A');
  // 16 lines of 64 glyphs queue 1024 glyphs.
  for (int row = 0; row < 16; ++row) printer.queue_text(0, 8 * row, line, style);
  EXPECT_EQ(printer.queued(), 1024u);
  // The 1025th glyph flushes the first 1024 before it is queued, leaving one in the queue.
  printer.queue_text(600, 400, "A", style);
  EXPECT_EQ(printer.queued(), 1u);
  // Drawn already, before flush: ink of the first glyph at scale 1.
  EXPECT_EQ(rgb_of(pixel_at(window->take_screenshot(), 3, 4)), test::kWhite);
  printer.flush();

  const RgbaImage shot = window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(shot, 7 * 63 + 3, 8 * 15 + 4)), test::kWhite);
  EXPECT_EQ(rgb_of(pixel_at(shot, 603, 404)), test::kWhite);
}

TEST(GlTextPrinter, AFontWithoutGlyphsDrawsNoText) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{200, 150});
  window->clear(RgbaColour{0, 0, 0, 255});
  PrinterFont empty;
  // The map points at glyph 0, but the font has no glyphs at all.
  empty.glyph_map = {{'A', 0}};
  GlTextPrinter printer(PixelSize{200, 150}, empty);
  printer.queue_text(10, 100, "AAA", kStyle);
  EXPECT_EQ(printer.queued(), 0u);
  printer.flush();
  EXPECT_EQ(rgb_of(pixel_at(window->take_screenshot(), 11, 101)), kBlack);
}

}  // namespace
}  // namespace vb
