#pragma once
// Platform-private: compiling and linking a GL program from the shaders' GLSL bodies, with
// the version header (Shaders.h: desktop GL or WebGL 2) put in front. A failure is logged with `what` and the
// driver's message; the program is returned anyway (it draws nothing).

namespace rollway {

unsigned linkProgram(const char* vertexBody, const char* fragmentBody, const char* what);

}  // namespace rollway
