#pragma once
// The OpenGL calls the window uses, loaded at run time through SDL so the same code runs on a
// desktop 3.3 core context and on an OpenGL ES 3.0 one. Only calls that ES 3.0 also has are listed.
#include <string>

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace app::window::gl {

#define CITYDRIVE_GL_CALLS(X)                                 \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                    \
  X(PFNGLATTACHSHADERPROC, AttachShader)                      \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                          \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)              \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)            \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                        \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)            \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                          \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)              \
  X(PFNGLBUFFERDATAPROC, BufferData)                          \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                    \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)\
  X(PFNGLCLEARPROC, Clear)                                    \
  X(PFNGLCLEARCOLORPROC, ClearColor)                          \
  X(PFNGLCOLORMASKPROC, ColorMask)                          \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                    \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                    \
  X(PFNGLCREATESHADERPROC, CreateShader)                      \
  X(PFNGLCULLFACEPROC, CullFace)                              \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                    \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)        \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                    \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)      \
  X(PFNGLDELETESHADERPROC, DeleteShader)                      \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                  \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)          \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                            \
  X(PFNGLDEPTHMASKPROC, DepthMask)                            \
  X(PFNGLDISABLEPROC, Disable)                                \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                          \
  X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                      \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                      \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)  \
  X(PFNGLENABLEPROC, Enable)                                  \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
  X(PFNGLFINISHPROC, Finish)                                  \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)\
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)    \
  X(PFNGLFRONTFACEPROC, FrontFace)                            \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                          \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)              \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)            \
  X(PFNGLGENTEXTURESPROC, GenTextures)                        \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                \
  X(PFNGLGETERRORPROC, GetError)                              \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                      \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)            \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                      \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)              \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                        \
  X(PFNGLGETSTRINGPROC, GetString)                            \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)          \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                        \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                        \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                  \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                        \
  X(PFNGLREADPIXELSPROC, ReadPixels)                          \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)      \
  X(PFNGLSCISSORPROC, Scissor)                                \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                      \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                          \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                    \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                    \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                            \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                            \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                            \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                            \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                            \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)              \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)              \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                          \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)      \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)        \
  X(PFNGLVIEWPORTPROC, Viewport)

#define CITYDRIVE_GL_DECLARE(type, name) extern type name;
CITYDRIVE_GL_CALLS(CITYDRIVE_GL_DECLARE)
#undef CITYDRIVE_GL_DECLARE

/// Finds a GL call by name in the current context (SDL's or EGL's lookup).
using ProcLoader = void* (*)(const char* name);

/// Loads every call from the current context; false with the first missing name in `missing`.
/// Without a loader, SDL's.
bool load(std::string& missing, ProcLoader loader = nullptr);

/// Whether the loaded context is OpenGL ES (shaders then start with "#version 300 es").
bool is_es();
void set_es(bool es);

/// A program from the shared body of a vertex and a fragment shader; the version line is the
/// context's. Throws std::runtime_error with the compiler's log when it fails.
GLuint build_program(const char* vertex_body, const char* fragment_body, const char* what);

}  // namespace app::window::gl
