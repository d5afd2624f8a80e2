/*
 * Draws bitmap-font text through OpenGL. font_texture_bytes turns each glyph's byte rows into a
 * two-channel texture strip with a baked drop shadow. GlTextPrinter then queues one quad per
 * placed glyph in normalised device coordinates and draws the queue with one indexed draw through
 * draw_quad_batch. The constructor creates the program, buffers and texture, plus a vertex array
 * whose attribute layout matches TextVertex. queue_text flushes by itself whenever the fixed queue
 * fills, and flush resets the count before drawing.
 */
#include "opengl/gl_text_printer.h"

#include "opengl/gl_quad_batch.h"

namespace vb {
namespace {

constexpr char kTextVertexSource[] = R"(#version 330
layout(location = 0) in vec2 v_position;
layout(location = 1) in vec2 v_texture_coordinates;
layout(location = 2) in vec4 v_foreground_color;
layout(location = 3) in vec4 v_background_color;
out vec2 f_texture_coordinates;
out vec4 f_foreground_color;
out vec4 f_background_color;
void main() {
  gl_Position = vec4(v_position, 0.0, 1.0);
  f_texture_coordinates = v_texture_coordinates;
  f_foreground_color = v_foreground_color;
  f_background_color = v_background_color;
}
)";

// The red channel marks a glyph pixel and green marks its shadow. Where only the shadow is set,
// the colour lies halfway between background and foreground; a glyph pixel overrides both.
constexpr char kTextFragmentSource[] = R"(#version 330
uniform sampler2D fu_texture;
in vec2 f_texture_coordinates;
in vec4 f_foreground_color;
in vec4 f_background_color;
out vec4 color;
void main() {
  vec2 glyph = texture(fu_texture, f_texture_coordinates).rg;
  vec4 shadow = (f_foreground_color + f_background_color) * 0.5;
  color = mix(mix(f_background_color, shadow, glyph.g), f_foreground_color, glyph.r);
}
)";

constexpr std::size_t kGlyphSide = 8;
constexpr std::size_t kGlyphPixelRows = 7;  // the eighth byte is the advance

}  // namespace

std::vector<std::uint8_t> font_texture_bytes(const FontGlyphs& glyphs) {
  const std::size_t rows = kGlyphSide * glyphs.size();
  // Each texel takes two bytes and each row holds 8 texels. For example, 2 glyphs give 16 rows and
  // 256 bytes, all zero so that unset texels show background.
  std::vector<std::uint8_t> texels(2 * kGlyphSide * rows, 0);
  const auto red = [&](std::size_t column, std::size_t row) -> std::uint8_t& {
    return texels[2 * (row * kGlyphSide + column)];
  };
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    // The glyph's band, glyph 0 at the top; its byte 0 is the band's top row.
    const std::size_t top_row = kGlyphSide * (glyphs.size() - g) - 1;
    for (std::size_t b = 0; b < kGlyphPixelRows; ++b) {
      for (std::size_t c = 0; c + 1 < kGlyphSide; ++c) {
        // Bit 7 is the leftmost column. Because c stops at 6, column 7 stays empty and bit 0 of
        // each byte is never read.
        if ((glyphs[g][b] >> (7 - c)) & 1) red(c, top_row - b) = 255;
      }
    }
  }
  for (std::size_t row = 0; row + 1 < rows; ++row) {
    // The green value of texel (c+1, row) copies the red value of (c, row+1). Since rows run
    // bottom first, the shadow lands one column right and one row down. Column 0 and the top row
    // never get a shadow.
    for (std::size_t c = 0; c + 1 < kGlyphSide; ++c) texels[2 * (row * kGlyphSide + c + 1) + 1] = red(c, row + 1);
  }
  return texels;
}

GlTextPrinter::GlTextPrinter(PixelSize window, PrinterFont font) : window_(window), font_(std::move(font)) {
  glGenVertexArrays(1, &vertex_array_);
  program_ = build_gl_program(kTextVertexSource, kTextFragmentSource);
  // The buffer has room for a full queue of quads, and each flush overwrites it from the start.
  vertex_buffer_ = create_gl_buffer(GL_ARRAY_BUFFER, kGlTextQuadLimit * sizeof(TextQuad), GL_DYNAMIC_DRAW);
  index_buffer_ = build_quad_index_buffer(kGlTextQuadLimit);
  font_texture_ = create_gl_texture(GL_TEXTURE_2D);
  // A font without glyphs draws no text; its texture stays without an image.
  if (!font_.glyphs.empty()) {
    const std::vector<std::uint8_t> texels = font_texture_bytes(font_.glyphs);
    // The texture is 8 texels wide and 8 per glyph high, matching the byte layout built above.
    // GL_RG8 keeps only the two channels the shader reads.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, static_cast<GLsizei>(kGlyphSide),
                 static_cast<GLsizei>(kGlyphSide * font_.glyphs.size()), 0, GL_RG, GL_UNSIGNED_BYTE, texels.data());
  }
  // Nearest filtering keeps glyph pixels as hard-edged blocks when the text is scaled.
  set_gl_texture_filters(GL_TEXTURE_2D, GL_NEAREST);
  queue_.resize(kGlTextQuadLimit);
  glBindVertexArray(vertex_array_);
  vertex_buffer_.bind();
  glEnableVertexAttribArray(0);
  // The offsets follow TextVertex: x and y at 0, u and v at 8, foreground bytes at 16 and
  // background bytes at 20. The colour bytes are normalised to 0..1, and the 24-byte size
  // assertion in the header keeps the stride right.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<const void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TextVertex), reinterpret_cast<const void*>(16));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TextVertex), reinterpret_cast<const void*>(20));
}

GlTextPrinter::~GlTextPrinter() {
  delete_gl_program(program_);
  delete_gl_vertex_array(vertex_array_);
  delete_gl_buffer(vertex_buffer_);
  delete_gl_buffer(index_buffer_);
  delete_gl_texture(font_texture_);
}

void GlTextPrinter::queue_text(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle& style) {
  const auto W = static_cast<float>(window_.width);
  const auto H = static_cast<float>(window_.height);
  const float inverse_count = 1.0f / static_cast<float>(font_.glyphs.size());
  // One font column and one 8-pixel cell height are converted to clip-space units, since the
  // window spans 2 units across. For example, scale 2 in a 640-wide window makes a column 2*2/640
  // = 0.00625 wide.
  const float unit_width = 2.0f * static_cast<float>(style.scale) / W;
  const float cell_height = 2.0f * 8.0f * static_cast<float>(style.scale) / H;
  const auto last_glyph = static_cast<float>(font_.glyphs.size() - 1);
  for_each_text_glyph(x, y, text, style, font_, [&](const PlacedGlyph& placed) {
    // A full queue is drawn before the next glyph is written, so queued_ never passes the limit.
    if (queued_ == kGlTextQuadLimit) flush();
    const float left = 2.0f * static_cast<float>(placed.x) / W - 1.0f;
    const float bottom = 2.0f * static_cast<float>(placed.y) / H - 1.0f;
    const float right = left + static_cast<float>(placed.width) * unit_width;
    const float top = bottom + cell_height;
    // Glyph 0 sits at the top of the texture, so it takes the highest v slice. With 4 glyphs,
    // glyph 0 spans v 0.75 to 1.0 and glyph 3 spans 0 to 0.25.
    const float v_bottom = (last_glyph - static_cast<float>(placed.glyph)) * inverse_count;
    const float v_top = v_bottom + inverse_count;
    // Only as many of the 8 texture columns as the glyph's width are sampled; for example, width 6
    // samples u up to 0.75.
    const float u_right = static_cast<float>(placed.width) / 8.0f;
    const RgbaColour& fg = style.foreground_color;
    const RgbaColour& bg = style.background_color;
    queue_[queued_++] =
        TextQuad{TextVertex{left, bottom, 0.0f, v_bottom, fg, bg}, TextVertex{right, bottom, u_right, v_bottom, fg, bg},
                 TextVertex{right, top, u_right, v_top, fg, bg}, TextVertex{left, top, 0.0f, v_top, fg, bg}};
  });
}

void GlTextPrinter::flush() {
  const std::uint32_t count = queued_;
  // The count is taken and reset before drawing, so the queue starts empty again while
  // draw_quad_batch still draws the old count.
  queued_ = 0;
  draw_quad_batch(GlQuadBatch{vertex_buffer_, index_buffer_, vertex_array_, program_, font_texture_, gl_state_2d_alpha},
                  queue_.data(), count, sizeof(TextQuad));
}

}  // namespace vb
