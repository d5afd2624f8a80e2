#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/game_font.h"
#include "software/software_window.h"
#include "video_api/pixel_size.h"
#include "video_api/text_printer.h"

namespace vb {

// One glyph of the game font prepared for drawing: 8 rows of 8 columns, 2 bits a column
// (column c in bits 2c and 2c + 1): 0 background, 1 ink, 2 shadow.
struct PreparedGlyph {
  std::array<std::uint16_t, 8> rows{};
  std::uint8_t advance = 0;  // in font pixels
};

// The glyphs of ZFONT.DAT records: rows 0 to 6 from bytes 0 to 6 (bit 7 the leftmost column),
// row 7 empty, a one-pixel shadow down and to the right of the ink inside the 8 x 8 cell, and
// the advance from byte 7.
std::vector<PreparedGlyph> prepare_font_glyphs(const FontGlyphs& glyphs);

// The game font's text, queued and blended into the window surface at flush.
class SoftwareTextPrinter final : public TextPrinter {
 public:
  SoftwareTextPrinter(std::shared_ptr<SoftwareSystemWindow> window, PixelSize window_size, const FontGlyphs& glyphs,
                      GlyphMap glyph_map);

  void queue_text(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle& style) override;
  void flush() override;

  const std::vector<PreparedGlyph>& glyphs() const { return glyphs_; }

 private:
  struct QueuedGlyph {
    std::int64_t x = 0;
    std::int64_t top = 0;
    std::uint32_t scale = 0;
    std::uint32_t glyph = 0;
    std::uint32_t advance = 0;  // glyph columns drawn
    std::uint32_t colour = 0;   // 0xAARRGGBB
    std::uint32_t background = 0;
  };

  void draw_glyph(const SurfacePixels& surface, const QueuedGlyph& glyph) const;

  std::shared_ptr<SoftwareSystemWindow> window_;
  PixelSize size_;
  std::vector<PreparedGlyph> glyphs_;
  GlyphMap glyph_map_;
  std::vector<QueuedGlyph> queue_;
};

}  // namespace vb
