#pragma once

#include <cstddef>

#include "opengl/gl_api.h"

namespace vb {

// A GL buffer name with the target it was made for.
struct GlBuffer {
  GLuint name = 0;
  GLenum target = GL_ARRAY_BUFFER;

  void bind() const { glBindBuffer(target, name); }
};

// A GL texture name with its target.
struct GlTexture {
  GLuint name = 0;
  GLenum target = GL_TEXTURE_2D;

  void bind() const { glBindTexture(target, name); }
};

// A new buffer of `bytes` bytes (no data) bound to its target.
GlBuffer create_gl_buffer(GLenum target, GLsizeiptr bytes, GLenum usage);
// A new texture bound to its target.
GlTexture create_gl_texture(GLenum target);
// Minification and magnification filters of the bound texture.
void set_gl_texture_filters(GLenum target, GLint filter);

// Enables attribute `location` of the bound vertex array over the bound array buffer.
void set_gl_vertex_attribute(GLuint location, GLint components, GLenum type, bool normalized, GLsizei stride,
                             std::size_t offset);

void delete_gl_buffer(GlBuffer& buffer);
void delete_gl_texture(GlTexture& texture);
void delete_gl_vertex_array(GLuint& vertex_array);

}  // namespace vb
