/*
 * Works out how much anisotropic filtering textures may use: query_gl_anisotropy_limit reads the
 * renderer name, extension support and driver maximum from the current context and hands them to
 * gl_anisotropy_limit, and applied_texture_anisotropy clamps each texture's setting to that
 * result.
 */
#include "opengl/gl_anisotropy.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "opengl/gl_api.h"

namespace vb {
namespace {

bool stalls_on_anisotropy(std::string_view renderer) { return renderer.find("llvmpipe") != std::string_view::npos; }

}  // namespace

std::uint32_t gl_anisotropy_limit(std::string_view renderer, bool offered, float driver_max) {
  // The negated comparison also turns a NaN maximum into 1; a maximum of 16 gives 16, and 1.5
  // gives 1.
  if (!offered || stalls_on_anisotropy(renderer) || !(driver_max >= 2.0f)) return 1;
  // Drivers offer 16 at most; the bound only keeps the conversion defined.
  return static_cast<std::uint32_t>(std::min(driver_max, 1024.0f));
}

std::uint32_t applied_texture_anisotropy(std::uint32_t setting, std::uint32_t limit) {
  return std::max<std::uint32_t>(1, std::min(setting, limit));
}

std::uint32_t query_gl_anisotropy_limit(ConsoleLog& log) {
  const GLubyte* text = glGetString(GL_RENDERER);
  // A null string becomes empty, so the renderer check finds no match.
  const std::string renderer = text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
  const bool offered = SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") == SDL_TRUE;
  // The core and the extension's enum are the same, 0x84FF.
  GLfloat driver_max = 1.0f;
  if (offered) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &driver_max);
  if (offered && stalls_on_anisotropy(renderer)) {
    console_log_line(log, "Anisotropic filtering is turned off: llvmpipe stalls on it.");
  }
  return gl_anisotropy_limit(renderer, offered, driver_max);
}

}  // namespace vb
