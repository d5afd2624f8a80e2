/*
 * Helpers that create, configure and delete GL buffers, textures and vertex arrays; each create
 * leaves its object bound, and each delete zeroes the name so a repeated delete passes GL the
 * ignored name 0.
 */
#include "opengl/gl_handles.h"

namespace vb {

GlBuffer create_gl_buffer(GLenum target, GLsizeiptr bytes, GLenum usage) {
  GlBuffer buffer{0, target};
  glGenBuffers(1, &buffer.name);
  buffer.bind();
  // A null data pointer allocates `bytes` of storage with undefined contents.
  glBufferData(target, bytes, nullptr, usage);
  return buffer;
}

GlTexture create_gl_texture(GLenum target) {
  GlTexture texture{0, target};
  glGenTextures(1, &texture.name);
  texture.bind();
  return texture;
}

void set_gl_texture_filters(GLenum target, GLint filter) {
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
}

void delete_gl_buffer(GlBuffer& buffer) {
  glDeleteBuffers(1, &buffer.name);
  buffer.name = 0;
}

void delete_gl_texture(GlTexture& texture) {
  glDeleteTextures(1, &texture.name);
  texture.name = 0;
}

void delete_gl_vertex_array(GLuint& vertex_array) {
  glDeleteVertexArrays(1, &vertex_array);
  vertex_array = 0;
}

void set_gl_vertex_attribute(GLuint location, GLint components, GLenum type, bool normalized, GLsizei stride,
                             std::size_t offset) {
  glEnableVertexAttribArray(location);
  // The offset is a byte offset into the buffer bound to GL_ARRAY_BUFFER, passed as a pointer as
  // GL requires; the enable applies to the bound vertex array.
  glVertexAttribPointer(location, components, type, normalized ? GL_TRUE : GL_FALSE, stride,
                        reinterpret_cast<const void*>(offset));
}

}  // namespace vb
