#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "opengl/gl_api.h"

namespace vb {

// One linked GLSL program with its two shaders (attached and alive as long as the program)
// and the location of each active uniform under the name GL reports for it.
struct GlProgram {
  GLuint program = 0;
  GLuint vertex_shader = 0;
  GLuint fragment_shader = 0;
  std::unordered_map<std::string, GLint> uniforms;
};

// Compiles, attaches and links the two sources and collects the uniforms. Never fails: the
// compiler's and linker's info logs, when not empty, are written to standard error as notes,
// and the program is used as it is.
GlProgram build_gl_program(std::string_view vertex_source, std::string_view fragment_source);

// glShaderSource and glCompileShader; a non-empty info log becomes the note
// "Shader compilation note:\n<log>\n\n" on standard error.
void compile_gl_shader(GLuint shader, std::string_view source);
// glLinkProgram; a non-empty info log becomes "Shader program linking note:\n<log>\n\n".
void link_gl_program(GLuint program);
// Active uniform name -> location; the first of two equal names stays.
std::unordered_map<std::string, GLint> collect_gl_uniforms(GLuint program);

// The recorded location, or -1 (which the glUniform calls ignore) for a name the program does
// not have as an active uniform.
GLint gl_uniform_location(const GlProgram& program, std::string_view name);

// Deletes the program, then its vertex and fragment shaders.
void delete_gl_program(GlProgram& program);

}  // namespace vb
