#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "opengl/gl_handles.h"
#include "opengl/gl_program.h"
#include "opengl/text_layout.h"
#include "video_api/pixel_size.h"
#include "video_api/text_printer.h"

namespace vb {

// The font texture's texels, two bytes each (red: glyph pixel, green: its shadow one texel
// right and one down), 8 texels wide and 8 x glyph count high, bottom row first; glyph 0 at
// the top. Column 7 and each glyph's eighth row (its advance byte) hold no glyph pixels.
std::vector<std::uint8_t> font_texture_bytes(const FontGlyphs& glyphs);

// Four vertices of one glyph cell for the text program.
struct TextVertex {
  float x = 0;
  float y = 0;
  float u = 0;
  float v = 0;
  RgbaColour foreground{};
  RgbaColour background{};
};
static_assert(sizeof(TextVertex) == 24);
using TextQuad = std::array<TextVertex, 4>;

inline constexpr std::uint32_t kGlTextQuadLimit = 1024;

// The game font's text, queued as glyph quads and drawn by one indexed draw per flush; the
// 1025th glyph before a flush first flushes the 1024 held, so nothing is lost. Needs the
// window's GL context current; main thread only.
class GlTextPrinter final : public TextPrinter {
 public:
  GlTextPrinter(PixelSize window, PrinterFont font);
  GlTextPrinter(const GlTextPrinter&) = delete;
  GlTextPrinter& operator=(const GlTextPrinter&) = delete;
  ~GlTextPrinter() override;

  void queue_text(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle& style) override;
  void flush() override;

  std::uint32_t queued() const { return queued_; }

 private:
  PixelSize window_;
  PrinterFont font_;
  GlProgram program_;
  GLuint vertex_array_ = 0;
  GlBuffer vertex_buffer_;
  GlBuffer index_buffer_;
  GlTexture font_texture_;
  std::vector<TextQuad> queue_;
  std::uint32_t queued_ = 0;
};

}  // namespace vb
