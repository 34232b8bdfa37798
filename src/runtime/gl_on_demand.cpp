// libepoxy loaded when the renderer first calls OpenGL, not when the game starts.
//
// libepoxy binds several thousand symbols as it loads (its table of every OpenGL entry point), a
// third of what the dynamic loader does before main() in a headless run, which never draws. With
// CURBSIDE_MEDIA_ON_DEMAND the runtime does not link it: this file defines the entry-point
// variables the renderer calls through (epoxy_glClear for glClear, and so on), each first set to a
// forwarder that loads libepoxy (dlopen, by soname), calls libepoxy's own entry point (which finds
// the driver's function and keeps it, as libepoxy does for every call) and then keeps that function
// in the variable, so later calls go straight to the driver. Without libepoxy the call logs once
// and does nothing (zero for calls that return a value), as with no usable OpenGL.
//
// Only the entry points the runtime calls are here: a new one fails to link until it is added.
#ifdef CURBSIDE_MEDIA_ON_DEMAND

#include <epoxy/gl.h>

#include <type_traits>

#include "runtime/on_demand_libraries.h"

namespace {

template <class Fn>
struct Forward;

template <class R, class... A>
struct Forward<R (*)(A...)> {
  using Fn = R (*)(A...);
  // `ours` is this file's entry-point variable, `name` libepoxy's variable of the same name.
  template <Fn* ours, const char* name>
  static R Call(A... args) {
    auto* theirs = static_cast<Fn*>(engine::on_demand::Resolve(engine::on_demand::kEpoxy, name));
    if (!theirs) {
      if constexpr (!std::is_void_v<R>) return R{};
      else return;
    }
    if constexpr (std::is_void_v<R>) {
      (*theirs)(args...);
      *ours = *theirs;
    } else {
      R result = (*theirs)(args...);
      *ours = *theirs;
      return result;
    }
  }
};

}  // namespace

#define CURBSIDE_GL(name)                                 \
  namespace {                                             \
  constexpr char k_##name[] = "epoxy_" #name;             \
  }                                                       \
  decltype(epoxy_##name) epoxy_##name =                   \
      &Forward<decltype(epoxy_##name)>::Call<&epoxy_##name, k_##name>;

// clang-format off
CURBSIDE_GL(glActiveTexture) CURBSIDE_GL(glAttachShader) CURBSIDE_GL(glBindBuffer) CURBSIDE_GL(glBindFramebuffer)
CURBSIDE_GL(glBindRenderbuffer) CURBSIDE_GL(glBindSampler) CURBSIDE_GL(glBindTexture) CURBSIDE_GL(glBindVertexArray)
CURBSIDE_GL(glBlendFuncSeparate) CURBSIDE_GL(glBlitFramebuffer) CURBSIDE_GL(glBufferData)
CURBSIDE_GL(glCheckFramebufferStatus) CURBSIDE_GL(glClear) CURBSIDE_GL(glClearColor) CURBSIDE_GL(glColorMask)
CURBSIDE_GL(glCompileShader) CURBSIDE_GL(glCreateProgram) CURBSIDE_GL(glCreateShader) CURBSIDE_GL(glCullFace)
CURBSIDE_GL(glDeleteBuffers) CURBSIDE_GL(glDeleteFramebuffers) CURBSIDE_GL(glDeleteProgram)
CURBSIDE_GL(glDeleteRenderbuffers) CURBSIDE_GL(glDeleteSamplers) CURBSIDE_GL(glDeleteShader)
CURBSIDE_GL(glDeleteTextures) CURBSIDE_GL(glDeleteVertexArrays) CURBSIDE_GL(glDepthFunc) CURBSIDE_GL(glDepthMask)
CURBSIDE_GL(glDisable) CURBSIDE_GL(glDrawArrays) CURBSIDE_GL(glDrawBuffers) CURBSIDE_GL(glDrawElements)
CURBSIDE_GL(glDrawRangeElements) CURBSIDE_GL(glEnable) CURBSIDE_GL(glEnableVertexAttribArray) CURBSIDE_GL(glFinish)
CURBSIDE_GL(glFramebufferRenderbuffer) CURBSIDE_GL(glFramebufferTexture2D) CURBSIDE_GL(glFrontFace)
CURBSIDE_GL(glGenBuffers) CURBSIDE_GL(glGenFramebuffers) CURBSIDE_GL(glGenRenderbuffers) CURBSIDE_GL(glGenSamplers)
CURBSIDE_GL(glGenTextures) CURBSIDE_GL(glGenVertexArrays) CURBSIDE_GL(glGetError) CURBSIDE_GL(glGetFloatv)
CURBSIDE_GL(glGetIntegerv) CURBSIDE_GL(glGetProgramInfoLog) CURBSIDE_GL(glGetProgramiv) CURBSIDE_GL(glGetShaderInfoLog)
CURBSIDE_GL(glGetShaderiv) CURBSIDE_GL(glGetString) CURBSIDE_GL(glGetStringi) CURBSIDE_GL(glGetUniformLocation)
CURBSIDE_GL(glLinkProgram) CURBSIDE_GL(glPixelStorei) CURBSIDE_GL(glPolygonOffset) CURBSIDE_GL(glReadBuffer)
CURBSIDE_GL(glReadPixels) CURBSIDE_GL(glRenderbufferStorageMultisample) CURBSIDE_GL(glSamplerParameterf)
CURBSIDE_GL(glSamplerParameteri) CURBSIDE_GL(glScissor) CURBSIDE_GL(glShaderSource) CURBSIDE_GL(glTexImage2D)
CURBSIDE_GL(glTexParameteri) CURBSIDE_GL(glUniform1f) CURBSIDE_GL(glUniform1i) CURBSIDE_GL(glUniform2f)
CURBSIDE_GL(glUniform3f) CURBSIDE_GL(glUniform3fv) CURBSIDE_GL(glUniform4f) CURBSIDE_GL(glUniformMatrix3fv)
CURBSIDE_GL(glUniformMatrix4fv) CURBSIDE_GL(glUseProgram) CURBSIDE_GL(glVertexAttribPointer) CURBSIDE_GL(glViewport)
// clang-format on

#endif  // CURBSIDE_MEDIA_ON_DEMAND
