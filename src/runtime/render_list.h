// What a frame draws, before any GL: the enabled mesh renderers seen by the camera, culled against
// its view, sorted (opaque front to back by their far side, transparent back to front), and the
// renderers that stood still long enough merged per material into static batches, with what the
// sun's static shadow map needs to know of them. The GL passes (runtime/renderer.cpp) draw these
// lists; the list itself runs and is tested headless.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render.h"

namespace engine {

// Planes of a view-projection matrix, inward facing (ax + by + cz + d ≥ 0 inside).
std::array<Vec4, 6> FrustumPlanes(const Mat4& viewProj);
bool BoxOutside(const std::array<Vec4, 6>& planes, const Bounds& box);
// The world box round a local box moved by `m`.
Bounds Transformed(const Bounds& local, const Mat4& m);
// Folds a value into a running hash (batch and shadow-map signatures).
uint64_t HashMix(uint64_t h, uint64_t v);

// One sub-mesh of one mesh to draw with one material.
struct RenderItem {
  const MeshPtr* mesh;  // the renderer's (or batch's) mesh, alive for the frame
  int submesh;
  const Material* material;
  Mat4 model;
  Bounds bounds;  // the mesh's own bounds (local)
  // Distance along the view: the far side for opaque items, the centre for transparent ones;
  // kHidden for a shadow caster the camera does not see (drawn to shadow maps only).
  float depth;
  bool castShadows;
  bool isStatic = false;  // a static batch
  static constexpr float kHidden = -1e30f;
  bool seen() const { return depth != kHidden; }
};

class RenderList {
 public:
  // Renderers that have not moved for this many frames are drawn merged with the others of their
  // material: a software rasteriser pays a lot per draw, so a parking lot of a few hundred props
  // turns into a few dozen draws.
  static constexpr long long kSettleFrames = 8;

  // The lists of frame number `frame` (one more each frame) for a camera.
  void Collect(const Mat4& viewProj, Vec3 camPos, Vec3 camForward, long long frame);

  const std::vector<RenderItem>& opaque() const { return opaque_; }
  const std::vector<RenderItem>& transparent() const { return transparent_; }
  int culled() const { return culled_; }
  // The lit static casters of the sun's shadow: whether there are any, the box round them, and a
  // signature that changes whenever one of them does.
  bool hasStaticCasters() const { return hasStaticCasters_; }
  const Bounds& staticCasterBounds() const { return staticCasterBounds_; }
  uint64_t staticCasterSignature() const { return staticCasterSignature_; }
  size_t batchCount() const { return batches_.size(); }

 private:
  struct MeshInfo {
    std::weak_ptr<Mesh> source;
    uint64_t version = 0;
    Bounds bounds;
    std::vector<bool> drawn;  // per sub-mesh: has a triangle's worth of valid indices
  };
  // One batch per material and shadow flag. (Splitting batches into cells of the ground, so that
  // parts outside the view could be culled, was measured on llvmpipe: the extra draws cost more
  // than the culling saved.)
  struct BatchKey {
    const Material* material;
    bool castShadows;
    auto operator<=>(const BatchKey&) const = default;
  };
  struct BatchMember {
    const MeshRenderer* renderer;
    int submesh;
  };
  struct StaticBatch {
    uint64_t signature = 0;
    long long lastUsed = 0;
    MeshPtr mesh;  // world-space geometry of every member, one sub-mesh
  };
  struct Settle {
    unsigned long long pose = 0;
    long long since = 0;
    long long seen = 0;
  };

  const MeshInfo& InfoFor(const MeshPtr& mesh);
  void Add(const MeshPtr& mesh, const MeshInfo& info, int submesh, const Material* m, const Mat4& model,
           const Bounds& worldBounds, bool casts);

  std::vector<RenderItem> opaque_, transparent_;
  std::array<Vec4, 6> planes_{};
  Vec3 camPos_{0}, camForward_{0, 0, 1};
  int culled_ = 0;
  long long frame_ = 0;
  Material fallbackMaterial_{"Default", Color{0.8f, 0.8f, 0.8f, 1}};
  std::unordered_map<const Mesh*, MeshInfo> meshes_;
  std::map<BatchKey, StaticBatch> batches_;
  std::map<BatchKey, std::pair<uint64_t, std::vector<BatchMember>>> pending_;
  std::unordered_map<uint64_t, Settle> settle_;
  uint64_t staticCasterSignature_ = 0;
  Bounds staticCasterBounds_;
  bool hasStaticCasters_ = false;
};

}  // namespace engine
