/*
 * Turns HUD icons and digits into clip-space quads cut from one picture, queues up to 64 of them
 * in a fixed array and draws the queue as one batch. The constructor builds the shader program, a
 * vertex buffer big enough for the whole queue, a shared quad index buffer and the texture, and
 * records the attribute layout in its vertex array. queue_icon and queue_digit convert pixel
 * positions using the window size and scale held in `data`. flush then hands the queued quads to
 * draw_quad_batch and starts an empty queue.
 */
#include "opengl/gl_hud_icon_drawer.h"

#include "opengl/gl_quad_batch.h"
#include "opengl/gl_shader_parts.h"

namespace vb {
namespace {

// Positions pass through untransformed, so cell_quad must already supply clip-space coordinates.
constexpr char kHudVertexSource[] = R"(#version 330
layout(location = 0) in vec2 v_position;
layout(location = 1) in vec2 v_texture_coordinates;
out vec2 f_texture_coordinates;
void main() {
  gl_Position = vec4(v_position, 0.0, 1.0);
  f_texture_coordinates = v_texture_coordinates;
}
)";

// Maps pixels to clip space, where 0..W becomes -1..1. For W = 800, x = 400 gives left 0, and a
// width of 64 gives right 0 + 128 / 800 = 0.16. Every cell is 1/8 of the picture high in v,
// whatever its u width.
HudQuad cell_quad(std::int32_t x, std::int32_t y, float width, float height, float u_left, float u_width,
                  float v_bottom, PixelSize window) {
  const auto W = static_cast<float>(window.width);
  const auto H = static_cast<float>(window.height);
  const float left = 2.0f * static_cast<float>(x) / W - 1.0f;
  const float bottom = 2.0f * static_cast<float>(y) / H - 1.0f;
  const float right = left + 2.0f * width / W;
  const float top = bottom + 2.0f * height / H;
  const float u_right = u_left + u_width;
  const float v_top = v_bottom + 1.0f / 8.0f;
  return HudQuad{HudVertex{left, bottom, u_left, v_bottom}, HudVertex{right, bottom, u_right, v_bottom},
                 HudVertex{right, top, u_right, v_top}, HudVertex{left, top, u_left, v_top}};
}

}  // namespace

// For icon 10, column is 2 and row is 1, so u runs from 0.25 to 0.375 and v from 0.75 to 0.875.
// Rows count from the top while v counts from the bottom, hence 7 - row.
HudQuad hud_icon_quad(std::int32_t x, std::int32_t y, std::uint32_t icon, std::uint32_t scale, PixelSize window) {
  const auto column = static_cast<float>(icon % 8);
  const auto row = static_cast<float>(icon / 8);
  const auto side = static_cast<float>(kHudIconCell * scale);
  return cell_quad(x, y, side, side, column / 8.0f, 1.0f / 8.0f, (7.0f - row) / 8.0f, window);
}

// Cell 3 starts at u = 3/16. Without second_set, v starts at 7/8 (the top eighth); with it, v
// starts at 0 (the bottom eighth).
HudQuad hud_digit_quad(std::int32_t x, std::int32_t y, std::uint32_t cell, bool second_set, std::uint32_t scale,
                       PixelSize window) {
  return cell_quad(x, y, static_cast<float>(kHudDigitCellWidth * scale),
                   static_cast<float>(kHudDigitCellHeight * scale), static_cast<float>(cell) / 16.0f, 1.0f / 16.0f,
                   second_set ? 0.0f : 7.0f / 8.0f, window);
}

// Sizing the vertex buffer by sizeof(queue_) (64 quads x 4 corners x 16 bytes = 4096) means every
// flush fits. The texture stays bound from create_gl_texture, so the image upload and the filters
// apply to it.
GlHudIconDrawer::GlHudIconDrawer(const HudIconDrawerData& data, std::optional<RgbaImage> image, bool nearest)
    : HudIconDrawer(data) {
  glGenVertexArrays(1, &vertex_array_);
  program_ = build_gl_program(kHudVertexSource, kSampledTextureFragmentSource);
  vertex_buffer_ = create_gl_buffer(GL_ARRAY_BUFFER, sizeof(queue_), GL_DYNAMIC_DRAW);
  index_buffer_ = build_quad_index_buffer(kGlHudQuadLimit);
  texture_ = create_gl_texture(GL_TEXTURE_2D);
  // glTexImage2D reads width x height pixels: a record holding fewer is treated as no picture.
  if (image && image->pixels.size() >= 4 * std::uint64_t{image->width} * image->height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image->width), static_cast<GLsizei>(image->height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image->pixels.data());
  }
  set_gl_texture_filters(GL_TEXTURE_2D, nearest ? GL_NEAREST : GL_LINEAR);
  // The attribute pointers are stored in this vertex array against the vertex buffer bound here.
  // Offset 8 skips x and y to reach u.
  glBindVertexArray(vertex_array_);
  vertex_buffer_.bind();
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(HudVertex), reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(HudVertex), reinterpret_cast<const void*>(8));
}

GlHudIconDrawer::~GlHudIconDrawer() {
  delete_gl_program(program_);
  delete_gl_vertex_array(vertex_array_);
  delete_gl_buffer(vertex_buffer_);
  delete_gl_buffer(index_buffer_);
  delete_gl_texture(texture_);
}

// Quads past kGlHudQuadLimit are dropped until the next flush.
void GlHudIconDrawer::queue(const HudQuad& quad) {
  if (queued_ >= kGlHudQuadLimit) return;
  queue_[queued_++] = quad;
}

void GlHudIconDrawer::queue_icon(std::int32_t x, std::int32_t y, std::uint32_t icon) {
  queue(hud_icon_quad(x, y, icon, data.hud_scale, PixelSize{data.window_width, data.window_height}));
}

void GlHudIconDrawer::queue_digit(std::int32_t x, std::int32_t y, std::uint32_t digit, bool flag) {
  queue(hud_digit_quad(x, y, digit, flag, data.hud_scale, PixelSize{data.window_width, data.window_height}));
}

// The count is reset before drawing, so the queue is empty after each flush.
void GlHudIconDrawer::flush() {
  const std::uint32_t count = queued_;
  queued_ = 0;
  draw_quad_batch(
      GlQuadBatch{vertex_buffer_, index_buffer_, vertex_array_, program_, texture_, gl_state_2d_premultiplied},
      queue_.data(), count, sizeof(HudQuad));
}

}  // namespace vb
