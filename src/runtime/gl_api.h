// The OpenGL API the renderer draws with: OpenGL 3.3 core through libepoxy on the desktop, OpenGL
// ES 3.0 (WebGL 2) in the browser. The renderer keeps to the calls both have.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>  // EXT_texture_filter_anisotropic
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

// Whether the current context offers the extension (for example "GL_EXT_texture_filter_anisotropic").
bool HasExtension(const char* name);

}  // namespace engine::gl
