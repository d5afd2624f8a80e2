/*
 * Defines one null-initialised pointer per table row and fills them all through the given lookup.
 */
#include "opengl/gl_api.h"

namespace vb {

#define VB_GL_DEFINE_ENTRY_POINT(name, type, called) type name = nullptr;
VB_GL_ENTRY_POINTS(VB_GL_DEFINE_ENTRY_POINT)
#undef VB_GL_DEFINE_ENTRY_POINT

std::optional<std::string_view> load_gl_entry_points(GlProcLookup lookup) {
  std::optional<std::string_view> missing;
#define VB_GL_LOAD_ENTRY_POINT(name, type, called) \
  name = reinterpret_cast<type>(lookup(#name));    \
  if ((called) && name == nullptr && !missing) missing = #name;
  VB_GL_ENTRY_POINTS(VB_GL_LOAD_ENTRY_POINT)
#undef VB_GL_LOAD_ENTRY_POINT
  return missing;
}

}  // namespace vb
