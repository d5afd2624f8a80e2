/*
 * Builds GLSL programs and records their uniform locations. build_gl_program creates the program
 * and both shaders, compiles and attaches each, links, and then maps every active uniform's name
 * to its location. gl_uniform_location answers from that map without calling GL. Compile and link
 * status are never queried: any non-empty info log goes to standard error, and the program is
 * returned regardless. delete_gl_program frees all three GL objects and resets the struct, map
 * included.
 */
#include "opengl/gl_program.h"

#include <cstdio>
#include <vector>

namespace vb {
namespace {

// Flushed at once so the note appears even if the process ends soon after.
void write_note(std::string_view title, std::string_view text) {
  std::string note(title);
  note += '\n';
  note += text;
  note += "\n\n";
  std::fwrite(note.data(), 1, note.size(), stderr);
  std::fflush(stderr);
}

// The log's text without its terminating zero byte.
template <class GetInfoLog>
std::string info_log_text(GLuint object, GLint length, GetInfoLog get_info_log) {
  // GL's reported length counts the terminating zero. Example: length 12 gives a zeroed 13-byte
  // buffer, into which GL writes at most 11 characters and a zero.
  std::vector<GLchar> buffer(static_cast<std::size_t>(length) + 1, 0);
  GLsizei written = 0;
  get_info_log(object, length, &written, buffer.data());
  if (written < 0) written = 0;
  // written is clamped to [0, length], so the string never reads past the buffer whatever the
  // driver reports.
  if (written > length) written = length;
  return std::string(buffer.data(), static_cast<std::size_t>(written));
}

}  // namespace

GlProgram build_gl_program(std::string_view vertex_source, std::string_view fragment_source) {
  GlProgram program;
  program.program = glCreateProgram();
  program.vertex_shader = glCreateShader(GL_VERTEX_SHADER);
  program.fragment_shader = glCreateShader(GL_FRAGMENT_SHADER);
  compile_gl_shader(program.vertex_shader, vertex_source);
  glAttachShader(program.program, program.vertex_shader);
  compile_gl_shader(program.fragment_shader, fragment_source);
  glAttachShader(program.program, program.fragment_shader);
  link_gl_program(program.program);
  // Collected after linking, since active uniforms exist only in a linked program.
  program.uniforms = collect_gl_uniforms(program.program);
  return program;
}

void compile_gl_shader(GLuint shader, std::string_view source) {
  const GLchar* text = source.data();
  // The explicit length means the source is read as exactly size bytes; a string_view need not end
  // in a zero.
  const auto length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint log_length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &log_length);
  if (log_length > 0) write_note("Shader compilation note:", info_log_text(shader, log_length, glGetShaderInfoLog));
}

void link_gl_program(GLuint program) {
  glLinkProgram(program);
  GLint log_length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &log_length);
  if (log_length > 0) {
    write_note("Shader program linking note:", info_log_text(program, log_length, glGetProgramInfoLog));
  }
}

std::unordered_map<std::string, GLint> collect_gl_uniforms(GLuint program) {
  std::unordered_map<std::string, GLint> uniforms;
  GLint count = 0;
  GLint longest = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // A negative answer is taken as zero so the buffer size stays valid.
  if (longest < 0) longest = 0;
  std::vector<GLchar> name(static_cast<std::size_t>(longest) + 1, 0);
  for (GLint index = 0; index < count; ++index) {
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(index), longest + 1, &length, &size, &type, name.data());
    if (length < 0) length = 0;
    if (length > longest) length = longest;
    std::string key(name.data(), static_cast<std::size_t>(length));
    // The location is asked by name because an active-uniform index is not a location.
    const GLint location = glGetUniformLocation(program, key.c_str());
    // emplace leaves an existing key untouched, so the first of two equal names stays.
    uniforms.emplace(std::move(key), location);
  }
  return uniforms;
}

GLint gl_uniform_location(const GlProgram& program, std::string_view name) {
  // A std::string is built for every lookup.
  const auto found = program.uniforms.find(std::string(name));
  return found == program.uniforms.end() ? -1 : found->second;
}

void delete_gl_program(GlProgram& program) {
  glDeleteProgram(program.program);
  glDeleteShader(program.vertex_shader);
  glDeleteShader(program.fragment_shader);
  // The reset leaves zero names and an empty map, so a second delete passes only zeros, which GL's
  // delete calls ignore.
  program = GlProgram{};
}

}  // namespace vb
