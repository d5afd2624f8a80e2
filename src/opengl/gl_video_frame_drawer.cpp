/*
 * Shows cut-scene frames in three steps. `set_frame` uploads an RGBA8 frame into the drawer's one
 * texture. `draw` clears the window to black, draws that texture as a quad, and presents. The quad
 * has no vertex buffer: the unit-square vertex code picks its six corners by `gl_VertexID`, and
 * the `v_scale` uniform from `video_frame_scale` sizes it in clip space around the centre.
 */
#include "opengl/gl_video_frame_drawer.h"

#include <string>

#include "opengl/gl_shader_parts.h"
#include "opengl/gl_state.h"

namespace vb {
namespace {

// The vertical flip puts the frame's first row (its top line) at the top of the window.
constexpr std::string_view kVideoFrameVertexMain = R"(
uniform vec2 v_scale;
out vec2 f_texture_coordinates;
void main() {
  vec2 corner = unit_square_corner();
  gl_Position = vec4((corner.x - 0.5) * v_scale.x, (0.5 - corner.y) * v_scale.y, 0.0, 1.0);
  f_texture_coordinates = corner;
}
)";

}  // namespace

// The side with the larger aspect is filled. A 1600×900 frame (a ≈ 1.78) in a 1024×1024 window (b
// = 1) gives (2, 2 × 1 / 1.78) ≈ (2, 1.125), which leaves black bars above and below. Heights of
// zero divide by zero here; `draw` checks for them first.
std::array<float, 2> video_frame_scale(PixelSize frame, PixelSize window) {
  const float a = static_cast<float>(frame.width) / static_cast<float>(frame.height);
  const float b = static_cast<float>(window.width) / static_cast<float>(window.height);
  if (a > b) return {2.0f, 2.0f * b / a};
  return {2.0f * a / b, 2.0f};
}

GlVideoFrameDrawer::GlVideoFrameDrawer(WindowHandle window) : window_(std::move(window)) {
  program_ =
      build_gl_program("#version 330\n" + std::string(kUnitSquareCornerSource) + std::string(kVideoFrameVertexMain),
                       kSampledTextureFragmentSource);
  texture_ = create_gl_texture(GL_TEXTURE_2D);
  // An empty vertex array is created because the core profile needs one bound for `glDrawArrays`,
  // even without attributes.
  glGenVertexArrays(1, &vertex_array_);
}

GlVideoFrameDrawer::~GlVideoFrameDrawer() {
  delete_gl_texture(texture_);
  delete_gl_program(program_);
  delete_gl_vertex_array(vertex_array_);
}

void GlVideoFrameDrawer::set_frame(const PixelSize& size, std::span<const std::uint8_t> pixels) {
  // The product is taken in 64 bits so width × height × 4 cannot overflow. On a mismatch the old
  // texture and the old size both stay.
  if (pixels.size() != 4 * std::uint64_t{size.width} * size.height) return;
  frame_size_ = size;
  texture_.bind();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Filters and wrap modes are set again after each upload, on the texture bound above.
  set_gl_texture_filters(GL_TEXTURE_2D, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlVideoFrameDrawer::draw() {
  const PixelSize window = window_->get_size();
  apply_gl_state(gl_state_clear);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // A zero frame or window size skips the quad, which also keeps `video_frame_scale` from dividing
  // by zero. The black clear is still presented.
  if (frame_size_.width != 0 && frame_size_.height != 0 && window.width != 0 && window.height != 0) {
    const std::array<float, 2> scale = video_frame_scale(frame_size_, window);
    apply_gl_state(gl_state_2d_alpha);
    glActiveTexture(GL_TEXTURE0);
    texture_.bind();
    glUseProgram(program_.program);
    glUniform1i(gl_uniform_location(program_, "fu_texture"), 0);
    glUniform2f(gl_uniform_location(program_, "v_scale"), scale[0], scale[1]);
    glBindVertexArray(vertex_array_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  window_->present();
}

}  // namespace vb
