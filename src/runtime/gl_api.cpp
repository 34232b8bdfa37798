#include "runtime/gl_api.h"

#include <cstring>

namespace engine::gl {

// The indexed extension list is the form both OpenGL 3.3 core and OpenGL ES 3.0 have.
bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (ext && std::strcmp(ext, name) == 0) return true;
  }
  return false;
}

}  // namespace engine::gl
