/*
 * Holds one function pointer for each listed OpenGL call, fills them through a loader and builds
 * shader programs with them. load() has to succeed with the context current before a program can
 * be built, since the pointers start out null. set_es() must also come before build_program(),
 * because compile() picks the version header from that flag. Pointers and flag are global, so they
 * describe one context at a time.
 */
#include "app/window/gl.h"

#include <stdexcept>
#include <string>

#include <SDL2/SDL.h>

namespace app::window::gl {

#define CITYDRIVE_GL_DEFINE(type, name) type name = nullptr;
CITYDRIVE_GL_CALLS(CITYDRIVE_GL_DEFINE)
#undef CITYDRIVE_GL_DEFINE

namespace {
bool g_es = false;
}

bool is_es() { return g_es; }
void set_es(bool es) { g_es = es; }

bool load(std::string& missing, ProcLoader loader) {
  if (!loader) loader = [](const char* n) { return SDL_GL_GetProcAddress(n); };
// Stops at the first name that isn't found and leaves the pointers before it set, so after false
// the table is only partly filled.
#define CITYDRIVE_GL_LOAD(type, name)                                        \
  name = reinterpret_cast<type>(loader("gl" #name));                         \
  if (!name) {                                                               \
    missing = "gl" #name;                                                    \
    return false;                                                            \
  }
  CITYDRIVE_GL_CALLS(CITYDRIVE_GL_LOAD)
#undef CITYDRIVE_GL_LOAD
  return true;
}

namespace {

GLuint compile(GLenum kind, const char* body, const char* what) {
  // Both dialects take the same body: in/out, layout locations, texture().
  const char* header = g_es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
                            "precision highp sampler2DShadow;\n"
                            : "#version 330 core\n";
  // GL joins the two strings, so the body must not carry its own version line.
  const char* sources[] = {header, body};
  GLuint s = CreateShader(kind);
  ShaderSource(s, 2, sources, nullptr);
  CompileShader(s);
  GLint ok = 0;
  GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    DeleteShader(s);
    throw std::runtime_error(std::string("the ") + what + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile: " + log);
  }
  return s;
}

}  // namespace

GLuint build_program(const char* vertex_body, const char* fragment_body, const char* what) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_body, what);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragment_body, what);
  } catch (...) {
    DeleteShader(vs);
    throw;
  }
  GLuint p = CreateProgram();
  AttachShader(p, vs);
  AttachShader(p, fs);
  LinkProgram(p);
  // The linked program keeps what it needs; deleting here only drops the shaders' own handles, on
  // success and failure alike.
  DeleteShader(vs);
  DeleteShader(fs);
  GLint ok = 0;
  GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    GetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    DeleteProgram(p);
    throw std::runtime_error(std::string("the ") + what + " shaders do not link: " + log);
  }
  return p;
}

}  // namespace app::window::gl
