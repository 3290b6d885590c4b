#pragma once
// The OpenGL functions the renderer and the UI painter call: OpenGL 3.3 core on the
// desktop, WebGL 2 (OpenGL ES 3.0) in a browser. Both draw with the same calls; the
// shaders keep to what GLSL ES 3.00 accepts (Shaders.h).

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
