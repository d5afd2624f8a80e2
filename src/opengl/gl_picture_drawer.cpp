/*
 * Draws screen pictures as one textured quad each. The constructor makes an attribute-less vertex
 * array, a program whose vertex stage places the unit square through four uniforms, and a scratch
 * texture for caller images. load_picture fills the cache with one GL texture per picture.
 * get_picture_size and the region draws read only that cache, so a name never loaded draws
 * nothing. Both draw paths bind their texture on unit 0 and turn pixel coordinates into clip-space
 * and texture-coordinate scales and offsets. draw_quad then applies the 2D alpha state, sets the
 * uniforms and issues six vertices.
 */
#include "opengl/gl_picture_drawer.h"

#include <cmath>
#include <string>

#include "opengl/gl_shader_parts.h"
#include "opengl/gl_state.h"

namespace vb {
namespace {

// Corner c goes to clip position c·vu_scale + vu_offset and to texture coordinate c·vu_tc_scale +
// vu_tc_offset; the constructor prepends unit_square_corner().
constexpr std::string_view kPictureVertexMain = R"(
uniform vec2 vu_scale;
uniform vec2 vu_offset;
uniform vec2 vu_tc_scale;
uniform vec2 vu_tc_offset;
out vec2 f_texture_coordinates;
void main() {
  vec2 corner = unit_square_corner();
  gl_Position = vec4(corner * vu_scale + vu_offset, 0.0, 1.0);
  f_texture_coordinates = corner * vu_tc_scale + vu_tc_offset;
}
)";

// Straight alpha: the texel's colour passes unchanged and only its alpha is multiplied by
// fu_alpha, which suits the SRC_ALPHA, ONE_MINUS_SRC_ALPHA blend of gl_state_2d_alpha.
constexpr char kPictureFragmentSource[] = R"(#version 330
uniform sampler2D fu_texture;
uniform float fu_alpha;
in vec2 f_texture_coordinates;
out vec4 color;
void main() {
  vec4 texel = texture(fu_texture, f_texture_coordinates);
  color = vec4(texel.rgb, texel.a * fu_alpha);
}
)";

// NaN, infinities, zero and negative scales all fail, so no quad is drawn empty, flipped or with
// non-finite size.
bool drawable_scale(float scale) { return std::isfinite(scale) && scale > 0.0f; }

}  // namespace

GlPictureDrawer::GlPictureDrawer(std::shared_ptr<GameFilesystem> files, std::shared_ptr<ConsoleLog> log, bool nearest,
                                 PixelSize window)
    : files_(std::move(files)), log_(std::move(log)), nearest_(nearest), window_(window) {
  // Never given attributes; corners come from gl_VertexID, and the array is bound only so that
  // glDrawArrays has one.
  glGenVertexArrays(1, &vertex_array_);
  // The version line must come first, so it is prepended ahead of the shared corner function and
  // this main.
  program_ = build_gl_program("#version 330\n" + std::string(kUnitSquareCornerSource) + std::string(kPictureVertexMain),
                              kPictureFragmentSource);
  // Shared by every draw_image call, which re-uploads its pixels into it each time.
  scratch_texture_ = create_gl_texture(GL_TEXTURE_2D);
}

GlPictureDrawer::~GlPictureDrawer() {
  delete_gl_vertex_array(vertex_array_);
  delete_gl_program(program_);
  // Each cached picture owns its texture, so each one is deleted here.
  cache_.for_each([](GlCachedPicture& picture) { delete_gl_texture(picture.texture); });
  delete_gl_texture(scratch_texture_);
}

std::optional<PixelSize> GlPictureDrawer::get_picture_size(const ShortFileName& name) const {
  return cache_.size(name);
}

void GlPictureDrawer::load_picture(const ShortFileName& name, const std::optional<ColourBytes>& color_key) {
  // The callback's result is what the cache keeps under the name; width and height are stored so
  // region draws can derive texture coordinates without querying GL.
  cache_.load(*files_, *log_, name, color_key, [&](const RgbaImage& image) {
    GlCachedPicture picture{create_gl_texture(GL_TEXTURE_2D), image.width, image.height};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // Filtering follows nearest_ as given at construction.
    set_gl_texture_filters(GL_TEXTURE_2D, nearest_ ? GL_NEAREST : GL_LINEAR);
    return picture;
  });
}

// Example: window 640x480, image 64x32, scale 2, x 320, y 240 gives scale (0.4, 0.267) and offset
// (0, 0). The quad spans pixels 320 to 448 across, 64·2 wide, and y counts up from the window's
// lower edge.
void GlPictureDrawer::draw_image(const RgbaImage& image, std::int32_t x, std::int32_t y, float scale) {
  // glTexImage2D reads width x height pixels: an image that holds fewer is not drawn.
  if (image.width == 0 || image.height == 0 || !drawable_scale(scale) ||
      image.pixels.size() < 4 * std::uint64_t{image.width} * image.height) {
    return;
  }
  // Unit 0 is the unit draw_quad assigns to fu_texture.
  glActiveTexture(GL_TEXTURE0);
  scratch_texture_.bind();
  // Uploaded anew on every call, even for the same image.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  set_gl_texture_filters(GL_TEXTURE_2D, nearest_ ? GL_NEAREST : GL_LINEAR);
  // window_ is the size given at construction.
  const auto W = static_cast<float>(window_.width);
  const auto H = static_cast<float>(window_.height);
  // Texture scale 1 and offset 0 take the whole image; texture row 0, the first uploaded, lands on
  // the quad's bottom edge; alpha is fully opaque.
  draw_quad(QuadPlacement{2.0f * scale * static_cast<float>(image.width) / W,
                          2.0f * scale * static_cast<float>(image.height) / H, 2.0f * static_cast<float>(x) / W - 1.0f,
                          2.0f * static_cast<float>(y) / H - 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f});
}

void GlPictureDrawer::draw_picture_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint8_t alpha,
                                         float scale) {
  const std::optional<PixelSize> size = get_picture_size(name);
  // A picture the cache does not hold is not drawn.
  if (!size) return;
  // The whole picture, from its origin.
  draw_picture_region_alpha(name, x, y, 0, 0, scale, size->width, size->height, alpha);
}

void GlPictureDrawer::draw_picture_region_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y,
                                                std::uint32_t source_x, std::uint32_t source_y, float scale,
                                                std::uint32_t width, std::uint32_t height, std::uint8_t alpha) {
  // No upload here: the picture must already be in the cache.
  const GlCachedPicture* found = cache_.find(name);
  if (found == nullptr) return;
  const GlCachedPicture& picture = *found;
  if (picture.width == 0 || picture.height == 0 || width == 0 || height == 0 || !drawable_scale(scale)) return;
  glActiveTexture(GL_TEXTURE0);
  picture.texture.bind();
  const auto W = static_cast<float>(window_.width);
  const auto H = static_cast<float>(window_.height);
  const auto PW = static_cast<float>(picture.width);
  const auto PH = static_cast<float>(picture.height);
  // Example: picture 128x64, region at (32, 16) of size 64x32 gives texture scale (0.5, 0.5) and
  // offset (0.25, 0.25), so the texture is read from 0.25 to 0.75 on both axes. An alpha of 128
  // becomes about 0.502.
  draw_quad(QuadPlacement{2.0f * scale * static_cast<float>(width) / W, 2.0f * scale * static_cast<float>(height) / H,
                          2.0f * static_cast<float>(x) / W - 1.0f, 2.0f * static_cast<float>(y) / H - 1.0f,
                          static_cast<float>(width) / PW, static_cast<float>(height) / PH,
                          static_cast<float>(source_x) / PW, static_cast<float>(source_y) / PH,
                          static_cast<float>(alpha) / 255.0f});
}

void GlPictureDrawer::draw_quad(const QuadPlacement& placement) {
  // Applied on every draw because apply_gl_state keeps no memory and other drawers change the
  // state between calls.
  apply_gl_state(gl_state_2d_alpha);
  glUseProgram(program_.program);
  // Each location is looked up by name per draw; a missing name yields -1.
  glUniform2f(gl_uniform_location(program_, "vu_scale"), placement.scale_x, placement.scale_y);
  glUniform2f(gl_uniform_location(program_, "vu_offset"), placement.offset_x, placement.offset_y);
  glUniform2f(gl_uniform_location(program_, "vu_tc_scale"), placement.tc_scale_x, placement.tc_scale_y);
  glUniform2f(gl_uniform_location(program_, "vu_tc_offset"), placement.tc_offset_x, placement.tc_offset_y);
  glUniform1i(gl_uniform_location(program_, "fu_texture"), 0);
  glUniform1f(gl_uniform_location(program_, "fu_alpha"), placement.alpha);
  glBindVertexArray(vertex_array_);
  // Six vertices make two triangles, gl_VertexID 0 to 5.
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

}  // namespace vb
