#pragma once
// The OpenGL functions the renderer and the UI painter call: OpenGL 3.3 core on the
// desktop, WebGL 2 (OpenGL ES 3.0) in a browser. Both draw with the same calls; the
// shaders keep to what GLSL ES 3.00 accepts (Shaders.h). Where the two differ (the header,
// the shaders' preamble, the glyphs' texture, draws from a base vertex), the platform's
// GlDialect.h says how: render/desktop/ or web/render/, whichever CMake put on the path.

#include "GlDialect.h"
