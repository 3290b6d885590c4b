/*
 * Holds the GLSL source of two programs: a lit, fogged one for scene objects and a background one
 * that shades the sky by view direction. None of the shader strings has a version line, so
 * versionHeader must come first when one is compiled. Vertex and fragment stages are joined by the
 * names and types of their in and out variables, and the calling code reaches attributes by
 * location and uniforms by name, so a change to either must be made on both sides.
 */
#pragma once
// The GLSL of the 3D pass, written once for both "#version 330 core" (desktop) and
// "#version 300 es" (phones): explicit attribute locations, `in`/`out`, `texture`, float
// literals everywhere, no features beyond GLSL ES 3.00.

#include "platform/render/Gl.h"

namespace rollway::shaders {

// Prepended to every shader: desktop GL, or WebGL 2 in a browser (the platform's GlDialect.h).
inline constexpr const char* versionHeader = gl::shaderPreamble;

// The model matrix arrives as four columns, one attribute each. Normals have their own matrix,
// since unevenly scaled objects would tilt them if the model matrix were used. Its result is not
// unit length, so the fragment stage normalises it after interpolation.
inline constexpr const char* sceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iNormal0;
layout(location = 7) in vec4 iNormal1;
layout(location = 8) in vec4 iNormal2;
layout(location = 9) in vec4 iColour;
layout(location = 10) in vec4 iEmissive;   // rgb: own light; a: 1 fogged, 0 not
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec4 vEmissive;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0.xyz, iNormal1.xyz, iNormal2.xyz) * aNormal;
    vColour = iColour;
    vEmissive = iEmissive;
    gl_Position = uViewProjection * world;
}
)";

// Light up to a peak of 0.85 passes unchanged; above that, all three channels shrink by one
// factor, so the hue holds and the peak nears 1. A peak of 1.85 becomes about 0.98. Fog is mixed
// in afterwards, so full fog gives exactly uFogColour.
inline constexpr const char* sceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec4 vEmissive;
uniform vec3 uToLight;       // unit vector towards the sun
uniform vec3 uLightColour;   // times intensity
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColour;
uniform vec2 uFog;           // start, end; no fog when end <= start
out vec4 fragColour;
void main() {
    vec3 n = normalize(vNormal);
    vec3 eyeward = uEye - vWorld;   // shared by the rim and the fog
    vec3 toEye = normalize(eyeward);
    float diffuse = max(dot(n, uToLight), 0.0);
    // Sky light from above, less from the ground; a soft rim keeps shapes readable.
    vec3 ambient = uAmbient * mix(0.62, 1.0, n.y * 0.5 + 0.5);
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edge * edge * edge * 0.12;
    vec3 colour = vColour.rgb * (ambient + uLightColour * diffuse) + vColour.rgb * rim + vEmissive.rgb;
    // Bright light compresses towards white without turning orange into yellow.
    float peak = max(colour.r, max(colour.g, colour.b));
    if (peak > 0.85) colour *= (0.85 + (1.0 - exp(-(peak - 0.85) * 2.2)) * 0.15) / peak;
    float fog = 0.0;
    if (uFog.y > uFog.x) fog = clamp((length(eyeward) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    colour = mix(colour, uFogColour, fog * vEmissive.a);
    fragColour = vec4(colour, vColour.a);
}
)";

// A full-screen triangle; the sky shades from the fog colour at the horizon to the sky colour overhead.
inline constexpr const char* skyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.999999, 1.0);
}
)";

// Unprojects the pixel at the far plane and subtracts the eye to get the view direction. Clamping
// keeps the base of pow from going negative, which GLSL leaves undefined. Both formulas give
// uHorizonColour at dir.y 0, so no seam shows there.
inline constexpr const char* skyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uSkyColour;
uniform vec3 uHorizonColour;
out vec4 fragColour;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 colour = mix(uHorizonColour, uSkyColour, pow(up, 0.55));
    if (dir.y < 0.0) colour = uHorizonColour * (1.0 - min(-dir.y, 1.0) * 0.12);
    fragColour = vec4(colour, 1.0);
}
)";

}  // namespace rollway::shaders
