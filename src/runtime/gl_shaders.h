// GLSL sources of the renderer, written once for both "#version 330 core" (desktop) and
// "#version 300 es" (phones): no geometry shaders, no features outside OpenGL ES 3.0.
#pragma once

namespace engine::shaders {

// Prepended to every source before compiling.
extern const char* const kDesktopHeader;
extern const char* const kEsHeader;

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::shaders
