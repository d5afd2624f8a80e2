/*
 * Draws text in the game's bitmap font by queuing glyph placements and blending them into the
 * window surface only at flush. prepare_font_glyphs turns each font record into 2-bit pixel codes
 * with a derived shadow, once, when the printer is built. queue_text decodes UTF-8, maps code
 * points to glyphs, and records pen positions in top-first surface rows. flush draws each queued
 * glyph as scale × scale blocks, choosing background, ink or their per-byte average for codes 0, 1
 * and 2, then empties the queue.
 */
#include "software/software_text_printer.h"

#include "common/utf8.h"
#include "software/detail/pixel_blend.h"

namespace vb {
namespace {

// The number of columns drawn per glyph when the style asks for fixed width.
constexpr std::uint32_t kFixedAdvance = 7;

std::uint32_t code_at(const PreparedGlyph& glyph, std::uint32_t row, std::uint32_t column) {
  // Columns 8 to 15 of every 16 give code 0, so an advance wider than the 8-pixel cell fills its
  // extra columns with the background colour.
  const std::uint32_t c = column % 16;
  if (c >= 8) return 0;
  return (glyph.rows[row] >> (2 * c)) & 3u;
}

std::uint32_t pack(const RgbaColour& colour) {
  return detail::surface_pixel(colour[0], colour[1], colour[2], colour[3]);
}

// Averages each of the four bytes separately, alpha included: 0xFF and 0x00 give 0x7F. The result
// is the shadow colour.
std::uint32_t average_bytes(std::uint32_t a, std::uint32_t b) {
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    result |= ((detail::channel(a, shift) + detail::channel(b, shift)) / 2) << shift;
  }
  return result;
}

}  // namespace

std::vector<PreparedGlyph> prepare_font_glyphs(const FontGlyphs& glyphs) {
  std::vector<PreparedGlyph> prepared(glyphs.size());
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    std::uint32_t codes[8][8] = {};
    for (std::uint32_t r = 0; r < 7; ++r) {
      for (std::uint32_t c = 0; c < 8; ++c) codes[r][c] = (glyphs[g][r] >> (7 - c)) & 1u;
    }
    // A cell becomes shadow only when it is background and its up-left neighbour is ink. Testing
    // for 1 rather than nonzero stops shadow cells from casting further shadow. Row 0 and column 0
    // never get shadow, and row 7 gets it from ink in row 6.
    for (std::uint32_t r = 1; r < 8; ++r) {
      for (std::uint32_t c = 1; c < 8; ++c) {
        if (codes[r][c] == 0 && codes[r - 1][c - 1] == 1) codes[r][c] = 2;
      }
    }
    for (std::uint32_t r = 0; r < 8; ++r) {
      std::uint16_t row = 0;
      for (std::uint32_t c = 0; c < 8; ++c) row = static_cast<std::uint16_t>(row | codes[r][c] << (2 * c));
      prepared[g].rows[r] = row;
    }
    prepared[g].advance = glyphs[g][7];
  }
  return prepared;
}

SoftwareTextPrinter::SoftwareTextPrinter(std::shared_ptr<SoftwareSystemWindow> window, PixelSize window_size,
                                         const FontGlyphs& glyphs, GlyphMap glyph_map)
    : window_(std::move(window)),
      size_(window_size),
      glyphs_(prepare_font_glyphs(glyphs)),
      glyph_map_(std::move(glyph_map)) {}

void SoftwareTextPrinter::queue_text(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle& style) {
  const std::int64_t line_height = std::int64_t{8} * style.scale;
  std::int64_t pen_x = x;
  // Surface rows run from the top, while y is the line's bottom counted from the window's bottom.
  // Example: height 480, y 0, scale 2 give a 16-pixel line and pen_top 464; a newline adds the
  // line height, which moves the pen down.
  std::int64_t pen_top = std::int64_t{size_.height} - (std::int64_t{y} + line_height);
  const std::uint32_t colour = pack(style.foreground_color);
  const std::uint32_t background = pack(style.background_color);
  for (;;) {
    const std::uint32_t code_point = decode_utf8(text);
    // A decoded code point of 0 ends the text.
    if (code_point == 0) break;
    if (code_point == 10) {
      pen_x = x;
      pen_top += line_height;
      continue;
    }
    auto found = glyph_map_.find(code_point);
    // An unmapped code point falls back to the '?' glyph. If that is missing too, or the index
    // lies past the prepared glyphs, the character is skipped without moving the pen.
    if (found == glyph_map_.end()) found = glyph_map_.find('?');
    if (found == glyph_map_.end() || found->second >= glyphs_.size()) continue;
    const std::uint32_t glyph = found->second;
    const std::uint32_t advance = (style.fixed_width & 1) != 0 ? kFixedAdvance : glyphs_[glyph].advance;
    queue_.push_back(QueuedGlyph{pen_x, pen_top, style.scale, glyph, advance, colour, background});
    pen_x += std::int64_t{advance} * style.scale;
  }
}

void SoftwareTextPrinter::draw_glyph(const SurfacePixels& surface, const QueuedGlyph& queued) const {
  const std::uint32_t table[4] = {queued.background, queued.colour, average_bytes(queued.colour, queued.background),
                                  0};
  const PreparedGlyph& glyph = glyphs_[queued.glyph];
  const std::int64_t scale = queued.scale;
  for (std::uint32_t r = 0; r < 8; ++r) {
    // Each font pixel covers a scale × scale block clipped to the surface, so a glyph that is
    // partly off screen draws only its visible part.
    const detail::Span64 rows = detail::clip_span(queued.top + r * scale, queued.top + (r + 1) * scale, surface.height);
    if (rows.empty()) continue;
    for (std::uint32_t c = 0; c < queued.advance; ++c) {
      const detail::Span64 columns =
          detail::clip_span(queued.x + c * scale, queued.x + (c + 1) * scale, surface.width);
      if (columns.empty()) continue;
      const std::uint32_t colour = table[code_at(glyph, r, c)];
      const std::uint32_t a = colour >> 24;
      for (std::int64_t y = rows.begin; y < rows.end; ++y) {
        std::uint32_t* row = surface.row(static_cast<std::uint32_t>(y));
        for (std::int64_t x = columns.begin; x < columns.end; ++x) row[x] = detail::blend_straight(colour, a, a, row[x]);
      }
    }
  }
}

void SoftwareTextPrinter::flush() {
  if (const std::optional<SurfacePixels> surface = window_->surface()) {
    for (const QueuedGlyph& glyph : queue_) draw_glyph(*surface, glyph);
  }
  // The queue is emptied even when no surface is available, so undrawn glyphs do not carry over
  // into the next flush.
  queue_.clear();
}

}  // namespace vb
