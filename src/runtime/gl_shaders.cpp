// The renderer's shaders. Lighting is done in linear light: colour textures are sRGB textures
// (decoded by the sampler), uniform colours arrive decoded from the CPU, vertex colours are
// decoded per vertex, and each fragment shader tone maps and encodes its result (a square root:
// gamma 2, cheap on software rasterisers), since the GLES 3.0 default framebuffer cannot do it.
#include "runtime/gl_shaders.h"

namespace engine::shaders {

// Holds the GLSL text of five vertex and fragment pairs: lit surfaces, shadow maps, sky, particles
// and interface. The sources carry no version line, so one of the two headers must come first in
// the compiled text. The lit fragment, sky vertex and particle fragment stages start with a shared
// block that declares the sun and sky uniforms and defines skyColor() and finish(). The depth left
// by the shadow pair is what the lit fragment stage compares against. Attribute locations and the
// in and out names form a contract: a change in one stage has to be matched in its partner and in
// the vertex layout.
const char* const kDesktopHeader = "#version 330 core\n";
// GLSL ES gives fragment shaders no default precision for float, nor for sampler2DShadow in either
// stage, so sources using them would not compile without these lines.
const char* const kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";

// Shared lighting helpers live in each fragment shader that needs them (no #include in GLSL).
#define CURBSIDE_COMMON_LIGHT                                                            \
  "uniform vec3 uSkyTop;\n"                                                              \
  "uniform vec3 uSkyHorizon;\n"                                                          \
  "uniform vec3 uGround;\n"                                                              \
  "uniform vec3 uSunDir;\n"                                                              \
  "uniform vec3 uSunColor;\n"                                                            \
  "uniform float uExposure;\n"                                                           \
  "vec3 skyColor(vec3 d) {\n"                                                            \
  "  float h = d.y;\n"                                                                   \
  "  vec3 up = mix(uSkyHorizon, uSkyTop, sqrt(clamp(h, 0.0, 1.0)));\n"                   \
  "  vec3 down = mix(uSkyHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));\n"               \
  "  return h >= 0.0 ? up : down;\n"                                                     \
  "}\n"                                                                                  \
  "vec3 finish(vec3 c) {\n"                                                              \
  "  c *= uExposure;\n"                                                                  \
  "  c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);\n"                    \
  "  return sqrt(clamp(c, 0.0, 1.0));\n"                                                 \
  "}\n"

// Squaring the vertex colour undoes the gamma 2 encoding, so 0.5 becomes 0.25; alpha stays as it
// is. Shadow positions are taken 0.04 units out along the normal, which keeps a surface from
// shadowing itself through depth rounding. Fog is a smoothstep between start and end: with 50 and
// 150, a distance of 75 gives f = 0.25 and a fog amount of about 0.16. The 0.001 floor avoids a
// division by zero when start equals end.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform mat4 uShadowMatrix2;
uniform vec4 uUvTransform;  // scale xy, offset zw
uniform vec3 uCamPos;
uniform vec3 uFog;  // start, end, on
out vec3 vWorldPos;
out float vFog;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
out vec4 vShadowPos2;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = normalize(uNormalMatrix * aNormal);
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = vec4(aColor.rgb * aColor.rgb, aColor.a);
  vec4 offset = vec4(world.xyz + vNormal * 0.04, 1.0);
  vShadowPos = uShadowMatrix * offset;
  vShadowPos2 = uShadowMatrix2 * offset;
  // Fog per vertex: distances change slowly across a triangle, and pixels are the costly part.
  float f = clamp((length(world.xyz - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  vFog = uFog.z > 0.5 ? f * f * (3.0 - 2.0 * f) : 0.0;
  gl_Position = uViewProj * world;
}
)";

// Points outside a shadow map count as lit, and the darker of the two maps wins, so overlapping
// shadows do not darken twice. At strength 0.6 full shadow leaves 0.4 of the sun; ambient light is
// untouched. Car paint uses the texture's alpha as a decal mask, while other surfaces multiply it
// into their opacity. Both sky reflections sit inside the uSpecular test, so a zero there turns
// them off too. Fog is mixed in before finish(), so its colour must be linear. At exposure 1,
// finish() turns 1.0 into about 0.80, then encodes it as 0.90.
const char* const kLitFragment = CURBSIDE_COMMON_LIGHT R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
in vec4 vShadowPos2;
in float vFog;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;   // what stands still
uniform sampler2DShadow uShadowMap2;  // what moves
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uColIn;
uniform vec3 uColOut;
uniform int uShading;  // 0 lit, 1 car paint, 2 unlit
uniform float uSpecPower;  // from the material's smoothness, worked out on the CPU
uniform float uSpecular;   // strength of the sun's highlight; 0 skips specular entirely
uniform float uReflect;    // sky reflection of smooth non-paint surfaces
uniform float uDecal;      // 1 when a car paint has a decal texture
uniform vec2 uShadowOn;  // static map, dynamic map
uniform float uShadowStrength;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;

// 1 lit .. 0 in shadow, from one shadow map; one bilinear compare (four texels) each.
float shadowSample(sampler2DShadow map, vec4 pos) {
  vec3 p = pos.xyz / pos.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  return texture(map, p);
}

float shadowFactor() {
  float s = 1.0;
  if (uShadowOn.x > 0.5) s = shadowSample(uShadowMap, vShadowPos);
  if (uShadowOn.y > 0.5) s = min(s, shadowSample(uShadowMap2, vShadowPos2));
  return 1.0 - (1.0 - s) * uShadowStrength;
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 tex = texture(uMainTex, vUv);
  vec3 base = uColor.rgb * vColor.rgb;
  float alpha = uColor.a * vColor.a;
  // The view direction only matters to highlights and paint; matt surfaces skip it.
  bool needsView = uSpecular > 0.0 || uShading == 1;
  vec3 v = needsView ? normalize(uCamPos - vWorldPos) : n;
  float rim = 1.0 - clamp(dot(n, v), 0.0, 1.0);
  vec3 albedo;
  if (uShading == 1) {
    albedo = base * mix(uColIn, uColOut, rim * rim);
    albedo = mix(albedo, tex.rgb, tex.a * uDecal);
  } else {
    albedo = base * tex.rgb;
    alpha *= tex.a;
  }
  vec3 color;
  if (uShading == 2) {
    color = albedo;
  } else {
    float ndl = max(dot(n, uSunDir), 0.0);
    float shadow = ndl > 0.0 ? shadowFactor() : 1.0;
    vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    color = albedo * (uSunColor * (ndl * shadow) + ambient);
    if (uSpecular > 0.0) {
      vec3 h = normalize(uSunDir + v);
      float nh = max(dot(n, h), 0.0);
      float rim2 = rim * rim;
      float fresnel = 0.04 + 0.96 * rim2 * rim2 * rim;
      color += uSunColor * (pow(nh, uSpecPower) * uSpecular * ndl * shadow);
      if (uShading == 1) {
        // Clear coat: the sky in the lacquer.
        vec3 r = reflect(-v, n);
        color += skyColor(r) * ((0.06 + 0.5 * fresnel) * (0.6 + 0.4 * shadow) * 0.55);
      } else if (uReflect > 0.0) {
        vec3 r = reflect(-v, n);
        color += skyColor(r) * (fresnel * uReflect);
      }
    }
  }
  color += uEmission;
  color = mix(color, uFogColor, vFog);
  fragColor = vec4(finish(color), alpha);
}
)";

// Uses the same position attribute and uModel as the lit shader, so casters line up with the drawn
// surfaces. No normal offset is applied here, because the lit vertex stage adds it at lookup.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// The colour is a constant; the shadow lookup needs only the depth. No texture or alpha is read,
// so a partly transparent surface casts the shadow of its whole shape.
const char* const kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A dome round the camera at the far plane. The sky's colour is worked out per vertex (the rings
// are dense near the horizon, where the gradient changes fastest), so each sky pixel costs next to
// nothing: on a software rasteriser a per-pixel sky was a quarter of the frame.
const char* const kSkyVertex = CURBSIDE_COMMON_LIGHT R"(
layout(location = 0) in vec3 aPosition;  // a unit direction
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uSunDisc;
out vec3 vColor;
void main() {
  vec3 d = normalize(aPosition);
  vec3 c = skyColor(d);
  float s = max(dot(d, normalize(uSunDir)), 0.0);
  float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
  c += uSunColor * (s16 * 0.12 + s8 * s8 * s16 * 0.25) * uSunDisc;
  vColor = finish(c);
  gl_Position = (uViewProj * vec4(uCamPos + d * 50.0, 1.0)).xyww;
}
)";

// The vertex stage has already run finish(), so the interpolated colour goes out as it is;
// encoding it again would wash out the sky. That stage also sets z to w, which puts the dome at
// depth 1 exactly, so the depth test must let equal values pass to draw it over a buffer cleared
// to 1.
const char* const kSkyFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Positions are already in world space, as there is no model matrix. The look in aUv.z should be
// the same at all corners of a particle, since the fragment stage picks a branch from its
// interpolated value. Colours pass through still encoded and are squared per fragment.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec3 aUv;  // z: look (0 soft dot, 1 streak, 2 confetti)
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Texture coordinates are remapped to -1..1 around the centre. A soft dot fades with squared
// distance, so halfway to the edge it keeps 0.75 of its alpha. A streak fades towards both sides
// and towards its c.y = -1 end, and confetti fills the quad. Lighting is a fixed share of sun and
// ambient, with no normal or shadow. Alpha below 0.003 is under one step of an 8-bit channel, so
// those pixels are dropped.
const char* const kParticleFragment = CURBSIDE_COMMON_LIGHT R"(
in vec3 vUv;
in vec4 vColor;
uniform vec3 uAmbSky;
layout(location = 0) out vec4 fragColor;
void main() {
  vec2 c = vUv.xy * 2.0 - 1.0;
  float a = vColor.a;
  vec3 col = vColor.rgb * vColor.rgb;
  if (vUv.z < 0.5) {
    a *= clamp(1.0 - dot(c, c), 0.0, 1.0);
    col *= uSunColor * 0.5 + uAmbSky;
  } else if (vUv.z < 1.5) {
    a *= (1.0 - abs(c.x)) * smoothstep(-1.0, 0.2, c.y);
    col *= uSunColor * 0.35 + uAmbSky * 1.2;
  } else {
    col *= uSunColor * 0.8 + uAmbSky;
  }
  if (a < 0.003) discard;
  fragColor = vec4(finish(col), a);
}
)";

// Maps coordinates with a top-left origin and y down to clip space. With uScreen at 1280 by 720,
// the point (320, 180) lands at (-0.5, 0.5). Positions and uScreen must share one unit, and
// neither side of uScreen may be zero.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Skips finish(), so interface colours are not tone mapped and reach the screen as authored.
// Nothing encodes the result here, so a texture decoded to linear by its sampler would look too
// dark.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace engine::shaders
