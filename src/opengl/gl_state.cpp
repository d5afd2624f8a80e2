/*
 * Applies a GlState to GL in full. Colour mask and depth mask are always written; depth test,
 * culling, blending and scissor are switched on or off, and each group's parameters are set only
 * when it is on.
 */
#include "opengl/gl_state.h"

namespace vb {
namespace {

void set_capability(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

}  // namespace

void apply_gl_state(const GlState& state) {
  const GLboolean write = state.colour_write ? GL_TRUE : GL_FALSE;
  glColorMask(write, write, write, write);
  set_capability(GL_DEPTH_TEST, state.depth_test);
  if (state.depth_test) glDepthFunc(state.depth_func);
  // When the depth test is off GL writes no depth, so depth_write takes effect only together with
  // depth_test.
  glDepthMask(state.depth_write ? GL_TRUE : GL_FALSE);
  set_capability(GL_CULL_FACE, state.cull);
  if (state.cull) glCullFace(state.cull_face);
  set_capability(GL_BLEND, state.blend);
  if (state.blend) glBlendFunc(state.blend_src, state.blend_dst);
  set_capability(GL_SCISSOR_TEST, state.scissor);
  if (state.scissor) {
    glScissor(state.scissor_rect[0], state.scissor_rect[1], state.scissor_rect[2], state.scissor_rect[3]);
  }
}

}  // namespace vb
