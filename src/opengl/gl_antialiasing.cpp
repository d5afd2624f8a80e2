/*
 * Draws the world anti-aliased in two steps: a GlWorldRenderer renders into an off-screen
 * framebuffer, then a full-screen triangle whose fragment program filters that image writes to the
 * default framebuffer. create_gl_window_world_renderer reads the setting, sizes the target (twice
 * the window for SSAA, the window for FXAA) and wraps the inner renderer. GlFilteredWorldRenderer
 * owns the target, program, vertex array and inner renderer and deletes them together.
 */
#include "opengl/gl_antialiasing.h"

#include "opengl/gl_full_screen_triangle.h"
#include "opengl/gl_state.h"
#include "opengl/gl_world_renderer.h"

namespace vb {
namespace {

// In the SSAA program, window pixel (3, 5) has gl_FragCoord (3.5, 5.5), so p is (6, 10) and it
// averages texels x 6..7, y 10..11; texelFetch ignores the filter. In the FXAA program the
// direction comes from the diagonal neighbours' luma differences, scaled so its smaller component
// is about one texel and clamped to 8 texels; reduce keeps the divisor at least 1/128, so a flat
// area gives direction 0 and an unchanged pixel. The two-tap mean a replaces b when b's luma
// leaves the neighbourhood's range.
constexpr char kSsaaFragmentSource[] = R"(#version 330
uniform sampler2D fu_texture;
out vec4 color;
void main() {
  ivec2 p = 2 * ivec2(gl_FragCoord.xy);
  color = (texelFetch(fu_texture, p, 0) + texelFetch(fu_texture, p + ivec2(0, 1), 0) +
           texelFetch(fu_texture, p + ivec2(1, 0), 0) + texelFetch(fu_texture, p + ivec2(1, 1), 0)) * 0.25;
}
)";

// The neighbours' fetches are clamped to the image, so the border pixels read defined texels.
constexpr char kFxaaFragmentSource[] = R"(#version 330
uniform sampler2D fu_texture;
out vec4 color;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
const float kReduceMin = 1.0 / 128.0;
const float kReduceMultiplier = 1.0 / 8.0;
const float kSpanMax = 8.0;
float luma_at(ivec2 p, ivec2 last) {
  return dot(texelFetch(fu_texture, clamp(p, ivec2(0), last), 0).rgb, kLuma);
}
void main() {
  ivec2 size = textureSize(fu_texture, 0);
  ivec2 last = size - ivec2(1);
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec2 uv = (vec2(p) + 0.5) / vec2(size);
  vec2 texel_step = 1.0 / vec2(size);
  float l0 = luma_at(p, last);
  float l1 = luma_at(p + ivec2(-1, 1), last);
  float l2 = luma_at(p + ivec2(1, 1), last);
  float l3 = luma_at(p + ivec2(-1, -1), last);
  float l4 = luma_at(p + ivec2(1, -1), last);
  float lmin = min(l0, min(min(l1, l2), min(l3, l4)));
  float lmax = max(l0, max(max(l1, l2), max(l3, l4)));
  vec2 dir = vec2(-((l1 + l2) - (l3 + l4)), (l1 + l3) - (l2 + l4));
  float reduce = max((l1 + l2 + l3 + l4) * 0.25 * kReduceMultiplier, kReduceMin);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -kSpanMax, kSpanMax) * texel_step;
  vec4 a = 0.5 * (texture(fu_texture, uv - dir / 6.0) + texture(fu_texture, uv + dir / 6.0));
  vec4 b = 0.5 * a + 0.25 * (texture(fu_texture, uv - dir / 2.0) + texture(fu_texture, uv + dir / 2.0));
  float luma_b = dot(b.rgb, kLuma);
  color = (luma_b < lmin || luma_b > lmax) ? a : b;
}
)";

}  // namespace

std::optional<GlOffscreenTarget> create_gl_offscreen_target(PixelSize size, GLint color_filter) {
  GlOffscreenTarget target;
  target.size = size;
  glGenFramebuffers(1, &target.framebuffer);
  // create_gl_texture leaves the new texture bound, so the glTexImage2D and filter calls after it
  // apply to it; a null pointer allocates storage without contents.
  target.color_texture = create_gl_texture(GL_TEXTURE_2D);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  set_gl_texture_filters(GL_TEXTURE_2D, color_filter);
  target.depth_texture = create_gl_texture(GL_TEXTURE_2D);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(size.width),
               static_cast<GLsizei>(size.height), 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
  set_gl_texture_filters(GL_TEXTURE_2D, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target.color_texture.name, 0);
  glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, target.depth_texture.name, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The framebuffer is bound only to attach and check it; it is unbound before returning so later
  // draws go to the window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    delete_gl_offscreen_target(target);
    return std::nullopt;
  }
  return target;
}

// Names are zeroed, so deleting a target twice hands GL only the name 0, which it ignores.
void delete_gl_offscreen_target(GlOffscreenTarget& target) {
  glDeleteFramebuffers(1, &target.framebuffer);
  target.framebuffer = 0;
  delete_gl_texture(target.color_texture);
  delete_gl_texture(target.depth_texture);
}

GlFilteredWorldRenderer::GlFilteredWorldRenderer(PixelSize window_size, const char* fragment_source,
                                                 GlOffscreenTarget target, std::unique_ptr<WorldRenderer> inner)
    : window_size_(window_size), target_(target), inner_(std::move(inner)) {
  // The empty vertex array is needed because a core context draws only with a vertex array bound,
  // even when the vertex program reads no attributes.
  program_ = build_gl_program(kFullScreenTriangleVertexSource, fragment_source);
  glGenVertexArrays(1, &vertex_array_);
}

GlFilteredWorldRenderer::~GlFilteredWorldRenderer() {
  delete_gl_program(program_);
  delete_gl_vertex_array(vertex_array_);
  delete_gl_offscreen_target(target_);
  // The inner renderer is released after the wrapper's own GL objects.
  inner_.reset();
}

void GlFilteredWorldRenderer::load_map(std::shared_ptr<const MapDrawingData> map,
                                       std::span<const LevelModelEntry> level_models) {
  inner_->load_map(std::move(map), level_models);
}

FrameStatistics GlFilteredWorldRenderer::draw(const FrameDescription& frame) {
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  // Only SSAA has a target larger than the window; the viewport is widened for the inner draw and
  // set back to the window size for the filter triangle.
  const bool resized = target_.size != window_size_;
  if (resized) glViewport(0, 0, static_cast<GLsizei>(target_.size.width), static_cast<GLsizei>(target_.size.height));
  const FrameStatistics statistics = inner_->draw(frame);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (resized) glViewport(0, 0, static_cast<GLsizei>(window_size_.width), static_cast<GLsizei>(window_size_.height));
  // A given-up frame returns before the filter pass, so nothing is drawn to the window.
  if (statistics.given_up) return statistics;
  apply_gl_state(gl_state_full_screen);
  // The program's sampler reads unit 0, where the target's colour texture is bound.
  glActiveTexture(GL_TEXTURE0);
  target_.color_texture.bind();
  glUseProgram(program_.program);
  glUniform1i(gl_uniform_location(program_, "fu_texture"), 0);
  glBindVertexArray(vertex_array_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  return statistics;
}

GlFxaaWorldRenderer::GlFxaaWorldRenderer(PixelSize window_size, GlOffscreenTarget target,
                                         std::unique_ptr<WorldRenderer> inner)
    : GlFilteredWorldRenderer(window_size, kFxaaFragmentSource, target, std::move(inner)) {}

GlSsaaWorldRenderer::GlSsaaWorldRenderer(PixelSize window_size, GlOffscreenTarget target,
                                         std::unique_ptr<WorldRenderer> inner)
    : GlFilteredWorldRenderer(window_size, kSsaaFragmentSource, target, std::move(inner)) {}

std::unique_ptr<WorldRenderer> create_gl_window_world_renderer(std::shared_ptr<SharedSettings> settings,
                                                               std::shared_ptr<GameDataLoader> game_data,
                                                               std::shared_ptr<ConsoleLog> console_log,
                                                               std::uint32_t anisotropy_limit, PixelSize window_size) {
  // The method is read once, so the wrapper chosen here stays for this renderer's life.
  const AntialiasingMethod method = settings->borrow()->r_antialiasing_method;
  const auto plain = [&](PixelSize viewport) {
    return std::make_unique<GlWorldRenderer>(settings, game_data, console_log, anisotropy_limit, viewport);
  };
  if (method != AntialiasingMethod::ssaa && method != AntialiasingMethod::fxaa) return plain(window_size);
  const bool ssaa = method == AntialiasingMethod::ssaa;
  // A 1280 x 720 window with SSAA gives a 2560 x 1440 target with nearest filtering and an inner
  // renderer of that viewport; FXAA keeps 1280 x 720 with linear filtering for its fractional
  // taps.
  const PixelSize target_size = ssaa ? PixelSize{2 * window_size.width, 2 * window_size.height} : window_size;
  std::optional<GlOffscreenTarget> target = create_gl_offscreen_target(target_size, ssaa ? GL_NEAREST : GL_LINEAR);
  // An incomplete target has already been deleted, so only the plain window-sized renderer
  // remains.
  if (!target) {
    console_log_line(*console_log, "Anti-aliasing framebuffer is incomplete! Drawing without anti-aliasing.");
    return plain(window_size);
  }
  if (ssaa) return std::make_unique<GlSsaaWorldRenderer>(window_size, *target, plain(target_size));
  return std::make_unique<GlFxaaWorldRenderer>(window_size, *target, plain(target_size));
}

}  // namespace vb
