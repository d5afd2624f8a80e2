/*
 * Named render states for the renderer's draws. Each GlState lists colour writes and the depth,
 * cull, blend and scissor groups; apply_gl_state sets them all every time, so a draw inherits
 * nothing from the one before. By default colour writes are on and every group is off.
 */
#pragma once

#include <array>
#include <cstdint>

#include "opengl/gl_api.h"

namespace vb {

// The complete render state of one kind of draw. Each group is applied as a whole; the
// parameters of a group that is off are never read.
struct GlState {
  bool colour_write = true;
  bool depth_test = false;
  // A state that turns depth_test on must name depth_func too, or glDepthFunc receives
  // GL_INVALID_ENUM; the same holds for cull_face and the blend factors.
  GLenum depth_func = GL_INVALID_ENUM;
  bool depth_write = false;
  bool cull = false;
  GLenum cull_face = GL_INVALID_ENUM;
  bool blend = false;
  GLenum blend_src = GL_INVALID_ENUM;
  GLenum blend_dst = GL_INVALID_ENUM;
  bool scissor = false;
  std::array<GLint, 4> scissor_rect{};  // x, y, width, height from the window's lower-left corner
};

// Sets all six groups, every time, with no memory of what was set before.
void apply_gl_state(const GlState& state);

// The fixed states of the drawers and the world renderer.
inline constexpr GlState gl_state_2d_premultiplied{
    .blend = true, .blend_src = GL_ONE, .blend_dst = GL_ONE_MINUS_SRC_ALPHA};
// Straight alpha: the source colour is scaled by its alpha. The premultiplied states above use ONE
// instead, because their colour already carries it.
inline constexpr GlState gl_state_2d_alpha{
    .blend = true, .blend_src = GL_SRC_ALPHA, .blend_dst = GL_ONE_MINUS_SRC_ALPHA};
// Depth writes are on because glClear clears the depth buffer only while the depth mask allows
// writing.
inline constexpr GlState gl_state_clear{.depth_write = true};
inline constexpr GlState gl_state_overlay_alpha{
    .blend = true, .blend_src = GL_SRC_ALPHA, .blend_dst = GL_ONE_MINUS_SRC_ALPHA};
// A surface drawn again at the same depth passes LEQUAL; front faces, not back faces, are culled.
inline constexpr GlState gl_state_opaque{
    .depth_test = true, .depth_func = GL_LEQUAL, .depth_write = true, .cull = true, .cull_face = GL_FRONT};
// EQUAL passes only where the stored depth already matches, so this draws over surfaces already
// laid down; writing depth stores the same value again.
inline constexpr GlState gl_state_equal_premultiplied{.depth_test = true,
                                                      .depth_func = GL_EQUAL,
                                                      .depth_write = true,
                                                      .cull = true,
                                                      .cull_face = GL_FRONT,
                                                      .blend = true,
                                                      .blend_src = GL_ONE,
                                                      .blend_dst = GL_ONE_MINUS_SRC_ALPHA};
// ONE, ONE adds the colour to what is already there.
inline constexpr GlState gl_state_equal_additive{.depth_test = true,
                                                 .depth_func = GL_EQUAL,
                                                 .depth_write = true,
                                                 .cull = true,
                                                 .cull_face = GL_FRONT,
                                                 .blend = true,
                                                 .blend_src = GL_ONE,
                                                 .blend_dst = GL_ONE};
// Tested but not written, so these draws are hidden by the scene but do not hide one another by
// depth.
inline constexpr GlState gl_state_depth_tested{.depth_test = true, .depth_func = GL_LESS};
inline constexpr GlState gl_state_depth_tested_additive{
    .depth_test = true, .depth_func = GL_LESS, .blend = true, .blend_src = GL_ONE, .blend_dst = GL_ONE};
inline constexpr GlState gl_state_depth_tested_premultiplied{
    .depth_test = true, .depth_func = GL_LESS, .blend = true, .blend_src = GL_ONE, .blend_dst = GL_ONE_MINUS_SRC_ALPHA};
inline constexpr GlState gl_state_additive_cull_back{
    .cull = true, .cull_face = GL_BACK, .blend = true, .blend_src = GL_ONE, .blend_dst = GL_ONE};
// Only depth changes: colour writes are off and ALWAYS lets every fragment overwrite depth, so the
// last one drawn wins.
inline constexpr GlState gl_state_depth_only{.colour_write = false,
                                             .depth_test = true,
                                             .depth_func = GL_ALWAYS,
                                             .depth_write = true,
                                             .cull = true,
                                             .cull_face = GL_FRONT};
// No culling, so both sides of the debug geometry show.
inline constexpr GlState gl_state_debug_geometry{.depth_test = true, .depth_func = GL_LESS, .depth_write = true};
// Every default: colour writes only, with no depth, culling, blending or scissor.
inline constexpr GlState gl_state_full_screen{};

}  // namespace vb
