// Draws what platform/render.h describes, through OpenGL 3.3 core limited to what OpenGL ES 3.0
// offers: a shadow map from the sun, opaque objects, the sky, transparent objects back to front,
// particles, then the interface's draw list (platform/ui_draw.h) in screen space.
// Needs a current GL context (the window makes one); headless runs never create a Renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/math.h"

namespace engine {

struct RendererOptions {
  // Multisampling: 0 none; -1 picks 4 on graphics hardware and none on a software rasteriser,
  // where it costs several times the frame.
  int msaaSamples = -1;
  int shadowMapSize = 1536;  // texels per side of the static shadow map; 0: no shadows
  float shadowDistance = 70; // metres from the camera within which moving things cast shadows
  int anisotropy = 1;        // texture filtering along grazing views (ground markings); 1: off
  bool gles = false;         // compile the shaders as GLSL ES 3.00
  // The 3D view is drawn at this fraction of the window in each direction and scaled up to it (the
  // interface is always drawn at full size); 0: as the device's quality level picks (RenderScaleFor).
  float renderScale = 0;
};

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int vertices = 0;  // transformed by the main pass
  int culled = 0;
  int particles = 0;
  int uiBatches = 0;
  int shadowRedraws = 0;  // the static shadow map was drawn again this frame
};

class Renderer {
 public:
  explicit Renderer(const RendererOptions& options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when the shaders or framebuffers could not be made (logged).
  bool ok() const;
  // The GL renderer's name, and whether it is a software rasteriser (llvmpipe and the like).
  const std::string& glRenderer() const;
  bool software() const;
  int msaaSamples() const;

  // One frame into the current default framebuffer of the given drawable size.
  void RenderFrame(int width, int height);
  // The default framebuffer as last drawn (before the swap), top row first.
  bool ReadPixels(int width, int height, Image& out);

  const RenderStats& stats() const;

  // The 3D view's scale for a rendering quality level: 0 (the lowest) 0.5, 1 0.75, 2 and up 1.
  static float RenderScaleFor(int qualityLevel);
  // Overrides the quality level's scale from the next frame (0: follow the quality level again).
  void SetRenderScale(float scale);
  // The scale the next frame uses.
  float renderScale() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
