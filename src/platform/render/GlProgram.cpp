/*
 * Turns two GLSL bodies into a linked GL program, which needs a current GL context. Each body is
 * compiled behind the shared version header, then both shaders are attached and linked. Errors are
 * only logged, so the caller gets a program name either way.
 */
#include "platform/render/GlProgram.h"

#include "platform/render/Gl.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/Shaders.h"

namespace rollway {
namespace {

GLuint compile(GLenum kind, const char* body, const char* what) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {shaders::versionHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    // The failed shader is still returned and attached, so one bad body is logged here and again
    // when the link fails.
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::info(std::string("render: [") + what + "] shader does not compile: " + log);
    }
    return s;
}

}  // namespace

unsigned linkProgram(const char* vertex, const char* fragment, const char* what) {
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vertex, what), f = compile(GL_FRAGMENT_SHADER, fragment, what);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::info(std::string("render: [") + what + "] shaders do not link: " + log);
    }
    // An attached shader is only marked by this; GL frees it once the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

}  // namespace rollway
