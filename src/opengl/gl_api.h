#pragma once

#include <GL/glcorearb.h>

#include <optional>
#include <string_view>

namespace vb {

// The GL entry points of the back end: one process-wide pointer per function, filled once by
// load_gl_entry_points while a context is current and used by every GL call of this library,
// on the main thread only. Each row: name, pointer type, whether the code calls it (the
// others are looked up but never used). The first 67 rows are looked up in this order; the
// framebuffer status query, the anisotropy limit's and the fences come last.
#define VB_GL_ENTRY_POINTS(X)                                          \
  X(glActiveTexture, PFNGLACTIVETEXTUREPROC, true)                     \
  X(glAttachShader, PFNGLATTACHSHADERPROC, true)                       \
  X(glBindBuffer, PFNGLBINDBUFFERPROC, true)                           \
  X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC, true)                 \
  X(glBindTexture, PFNGLBINDTEXTUREPROC, true)                         \
  X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC, true)                 \
  X(glBlendFunc, PFNGLBLENDFUNCPROC, true)                             \
  X(glBufferData, PFNGLBUFFERDATAPROC, true)                           \
  X(glBufferSubData, PFNGLBUFFERSUBDATAPROC, true)                     \
  X(glClear, PFNGLCLEARPROC, true)                                     \
  X(glClearColor, PFNGLCLEARCOLORPROC, true)                           \
  X(glClearDepth, PFNGLCLEARDEPTHPROC, true)                           \
  X(glColorMask, PFNGLCOLORMASKPROC, true)                             \
  X(glCopyTexImage2D, PFNGLCOPYTEXIMAGE2DPROC, true)                   \
  X(glCompileShader, PFNGLCOMPILESHADERPROC, true)                     \
  X(glCreateProgram, PFNGLCREATEPROGRAMPROC, true)                     \
  X(glCreateShader, PFNGLCREATESHADERPROC, true)                       \
  X(glCullFace, PFNGLCULLFACEPROC, true)                               \
  X(glDebugMessageCallback, PFNGLDEBUGMESSAGECALLBACKPROC, false)      \
  X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC, true)                     \
  X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC, true)           \
  X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC, true)           \
  X(glDeleteProgram, PFNGLDELETEPROGRAMPROC, true)                     \
  X(glDeleteShader, PFNGLDELETESHADERPROC, true)                       \
  X(glDeleteTextures, PFNGLDELETETEXTURESPROC, true)                   \
  X(glDepthFunc, PFNGLDEPTHFUNCPROC, true)                             \
  X(glDepthMask, PFNGLDEPTHMASKPROC, true)                             \
  X(glDisable, PFNGLDISABLEPROC, true)                                 \
  X(glDrawArrays, PFNGLDRAWARRAYSPROC, true)                           \
  X(glDrawElements, PFNGLDRAWELEMENTSPROC, true)                       \
  X(glDrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC, true)   \
  X(glEnable, PFNGLENABLEPROC, true)                                   \
  X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC, true) \
  X(glFramebufferTexture, PFNGLFRAMEBUFFERTEXTUREPROC, true)           \
  X(glGetString, PFNGLGETSTRINGPROC, true)                             \
  X(glGenBuffers, PFNGLGENBUFFERSPROC, true)                           \
  X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC, true)                 \
  X(glGenTextures, PFNGLGENTEXTURESPROC, true)                         \
  X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC, true)                   \
  X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC, true)                 \
  X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC, true)               \
  X(glGetProgramiv, PFNGLGETPROGRAMIVPROC, true)                       \
  X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC, true)             \
  X(glGetShaderiv, PFNGLGETSHADERIVPROC, true)                         \
  X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC, true)               \
  X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC, true)           \
  X(glLinkProgram, PFNGLLINKPROGRAMPROC, true)                         \
  X(glPointSize, PFNGLPOINTSIZEPROC, true)                             \
  X(glPolygonMode, PFNGLPOLYGONMODEPROC, false)                        \
  X(glReadPixels, PFNGLREADPIXELSPROC, true)                           \
  X(glScissor, PFNGLSCISSORPROC, true)                                 \
  X(glShaderSource, PFNGLSHADERSOURCEPROC, true)                       \
  X(glTexImage2D, PFNGLTEXIMAGE2DPROC, true)                           \
  X(glTexImage3D, PFNGLTEXIMAGE3DPROC, true)                           \
  X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC, false)                    \
  X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC, true)                     \
  X(glTexParameterf, PFNGLTEXPARAMETERFPROC, true)                     \
  X(glTexParameteri, PFNGLTEXPARAMETERIPROC, true)                     \
  X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC, true)               \
  X(glUniform1i, PFNGLUNIFORM1IPROC, true)                             \
  X(glUniform1f, PFNGLUNIFORM1FPROC, true)                             \
  X(glUniform2f, PFNGLUNIFORM2FPROC, true)                             \
  X(glUniform3f, PFNGLUNIFORM3FPROC, true)                             \
  X(glUniform4f, PFNGLUNIFORM4FPROC, true)                             \
  X(glUseProgram, PFNGLUSEPROGRAMPROC, true)                           \
  X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC, true)         \
  X(glViewport, PFNGLVIEWPORTPROC, true)                               \
  X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC, true)   \
  X(glGetFloatv, PFNGLGETFLOATVPROC, true)                             \
  X(glFenceSync, PFNGLFENCESYNCPROC, true)                             \
  X(glClientWaitSync, PFNGLCLIENTWAITSYNCPROC, true)                   \
  X(glDeleteSync, PFNGLDELETESYNCPROC, true)

#define VB_GL_DECLARE_ENTRY_POINT(name, type, called) extern type name;
VB_GL_ENTRY_POINTS(VB_GL_DECLARE_ENTRY_POINT)
#undef VB_GL_DECLARE_ENTRY_POINT

using GlProcLookup = void* (*)(const char* name);

// Looks every entry point up by name, in table order. Gives the name of the first one that
// the code calls but the driver does not offer (the pointers are filled all the same), or
// nothing when all are there.
std::optional<std::string_view> load_gl_entry_points(GlProcLookup lookup);

}  // namespace vb
