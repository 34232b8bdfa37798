/*
 * Turns the registered mesh renderers into two sorted draw lists, once per frame. Collect empties
 * the previous lists, derives the camera's planes and walks the renderers: a piece that still
 * moves goes straight to Add, while a settled one is noted in pending_ under its material and
 * shadow flag. A second walk compares each pending group's signature with the batch kept from
 * earlier frames, rebuilds the merged mesh where they differ, and passes it to the same Add. The
 * items point at mesh pointers held elsewhere, so they are good only until the next Collect.
 */
#include "runtime/render_list.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// [SECTION] Culling

std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  // GLM stores columns, so the transpose makes t[i] the i-th row. A clip-space test such as x >=
  // -w then becomes row 3 plus row 0 dotted with the point.
  Mat4 t = glm::transpose(m);
  std::array<Vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Dividing by the normal's length turns the plane equation into a true distance; its sign, which
  // is what BoxOutside tests, stays the same.
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

bool BoxOutside(const std::array<Vec4, 6>& planes, const Bounds& b) {
  for (const Vec4& p : planes) {
    // Picks the corner furthest along the plane's normal. If even that one is behind the plane,
    // the whole box is. A box outside the view but behind no single plane is kept, which costs a
    // draw but loses nothing.
    Vec3 v(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
    if (glm::dot(Vec3(p), v) + p.w < 0) return true;
  }
  return false;
}

Bounds Transformed(const Bounds& local, const Mat4& m) {
  Vec3 c = Vec3(m * Vec4(local.center(), 1));
  Vec3 e = local.size() * 0.5f;
  glm::mat3 a(m);
  // Absolute matrix entries give the half-size of the enclosing box without visiting eight
  // corners. A box of half-size 1 turned 45 degrees about y gets 0.707 + 0.707 = 1.414 in x and z.
  Vec3 ext(std::abs(a[0][0]) * e.x + std::abs(a[1][0]) * e.y + std::abs(a[2][0]) * e.z,
           std::abs(a[0][1]) * e.x + std::abs(a[1][1]) * e.y + std::abs(a[2][1]) * e.z,
           std::abs(a[0][2]) * e.x + std::abs(a[1][2]) * e.y + std::abs(a[2][2]) * e.z);
  return {c - ext, c + ext};
}

uint64_t HashMix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Static batches

namespace {

// Appends one sub-mesh of a renderer's mesh to `out` in world space.
void AppendWorld(Mesh& out, const Mesh& mesh, int submesh, const Mat4& model) {
  const auto& idx = mesh.submeshes[size_t(submesh)];
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  // A negative determinant mirrors the mesh and so reverses its winding. Swapping two corners of
  // each triangle restores it, starting at firstIndex so that members appended earlier stay
  // untouched.
  bool mirrored = glm::determinant(glm::mat3(model)) < 0;
  std::unordered_map<uint32_t, uint32_t> remap;
  remap.reserve(idx.size());
  auto& tris = out.submeshes[0];
  size_t firstIndex = tris.size();
  for (uint32_t old : idx) {
    if (old >= mesh.positions.size()) return;
    auto [it, fresh] = remap.try_emplace(old, uint32_t(out.positions.size()));
    if (fresh) {
      out.positions.push_back(Vec3(model * Vec4(mesh.positions[old], 1)));
      Vec3 n = old < mesh.normals.size() ? mesh.normals[old] : Vec3(0, 1, 0);
      out.normals.push_back(glm::normalize(normalMatrix * n));
      out.uvs.push_back(old < mesh.uvs.size() ? mesh.uvs[old] : Vec2(0));
      out.colors.push_back(old < mesh.colors.size() ? mesh.colors[old] : Color{});
    }
    tris.push_back(it->second);
  }
  if (mirrored)
    for (size_t i = firstIndex; i + 2 < tris.size(); i += 3) std::swap(tris[i + 1], tris[i + 2]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Collecting the frame

const RenderList::MeshInfo& RenderList::InfoFor(const MeshPtr& mesh) {
  MeshInfo& info = meshes_[mesh.get()];
  // The map is keyed by address, and a new mesh may reuse the address of a freed one. Comparing
  // the weak pointer as well as the version keeps it from inheriting the old bounds.
  if (info.version == mesh->version() && !info.source.expired() && info.source.lock() == mesh) return info;
  info.source = mesh;
  info.version = mesh->version();
  info.bounds = mesh->bounds();
  info.drawn.assign(mesh->submeshes.size(), false);
  for (size_t s = 0; s < mesh->submeshes.size(); ++s)
    for (uint32_t i : mesh->submeshes[s])
      if (i < mesh->positions.size()) {
        info.drawn[s] = true;  // a sub-mesh with at least one index into the vertices
        break;
      }
  return info;
}

void RenderList::Add(const MeshPtr& mesh, const MeshInfo& info, int s, const Material* m, const Mat4& model,
                     const Bounds& wb, bool casts) {
  bool visible = !BoxOutside(planes_, wb);
  if (!visible) ++culled_;
  // An unseen piece that casts a shadow goes on, because its shadow may still fall into view; it
  // counts as culled all the same.
  if (!visible && !casts) return;
  float depth = glm::dot(wb.center() - camPos_, camForward_);
  RenderItem item{&mesh, s, m, model, info.bounds, depth, casts};
  // Opaque pieces sort by their far side, so big ones (the ground) come after what stands on them.
  float extent = glm::dot(glm::abs(camForward_), wb.size() * 0.5f);
  if (m->transparent) {
    if (visible) transparent_.push_back(item);
  } else {
    // Casters out of view still go to the shadow pass; the depth keeps them out of the main pass.
    item.depth = visible ? depth + extent : RenderItem::kHidden;
    opaque_.push_back(item);
  }
}

void RenderList::Collect(const Mat4& viewProj, Vec3 camPos, Vec3 camForward, long long frame) {
  frame_ = frame;
  opaque_.clear();
  transparent_.clear();
  culled_ = 0;
  camPos_ = camPos;
  camForward_ = camForward;
  // Emptying the groups instead of erasing them keeps the vectors' storage for the next frame;
  // groups still empty at the end are erased.
  for (auto& [key, group] : pending_) {
    group.first = 0;
    group.second.clear();
  }
  planes_ = FrustumPlanes(viewProj);
  for (const auto& h : render_registry::Renderers()) {
    MeshRenderer* r = h.get();
    if (!r || !r->mesh || r->mesh->positions.empty()) continue;
    uint64_t id = (uint64_t(h.id().index) << 32) | h.id().generation;
    Settle& st = settle_[id];
    unsigned long long pose = r->transform().poseVersion();
    // A changed pose, or a gap in which the renderer was not collected, restarts the wait. With a
    // last change in frame 100, the piece becomes static in frame 108.
    if (st.pose != pose || st.seen != frame - 1) {
      st.pose = pose;
      st.since = frame;
    }
    st.seen = frame;
    bool isStatic = frame - st.since >= kSettleFrames;
    const MeshInfo& info = InfoFor(r->mesh);
    const Mat4& model = r->transform().localToWorldMatrix();
    Bounds wb = Transformed(info.bounds, model);
    const auto& mats = r->sharedMaterials();
    for (int s = 0; s < int(info.drawn.size()); ++s) {
      if (!info.drawn[size_t(s)]) continue;
      // Sub-meshes beyond the last material reuse it: three sub-meshes with two materials take 0,
      // 1 and 1.
      const Material* m = mats.empty() ? &fallbackMaterial_ : mats[size_t(std::min(s, int(mats.size()) - 1))].get();
      if (!m) m = &fallbackMaterial_;
      // Static transparent pieces batch too: they are decals and glows whose order among the pieces
      // of one material does not show.
      if (isStatic) {
        BatchKey key{m, r->castShadows};
        auto& group = pending_[key];
        // The signature covers who the member is, which sub-mesh, where it stands and what its
        // mesh holds, so a change in any of these rebuilds the batch. The material needs no place
        // here, being part of the key.
        group.first = HashMix(HashMix(HashMix(HashMix(group.first, id), uint64_t(s)), pose), HashMix(uint64_t(uintptr_t(r->mesh.get())), r->mesh->version()));
        group.second.push_back({r, s});
      } else {
        Add(r->mesh, info, s, m, model, wb, r->castShadows);
      }
    }
  }
  staticCasterSignature_ = 0;
  hasStaticCasters_ = false;
  for (auto& [key, group] : pending_) {
    if (group.second.empty()) continue;
    if (key.castShadows && key.material->shading != Shading::Unlit && !key.material->transparent)
      staticCasterSignature_ = HashMix(staticCasterSignature_, group.first);
    StaticBatch& batch = batches_[key];
    batch.lastUsed = frame;
    if (!batch.mesh || batch.signature != group.first) {
      auto mesh = std::make_shared<Mesh>();
      mesh->name = "StaticBatch";
      mesh->submeshes.resize(1);
      for (const BatchMember& member : group.second)
        AppendWorld(*mesh, *member.renderer->mesh, member.submesh, member.renderer->transform().localToWorldMatrix());
      batch.mesh = mesh;
      batch.signature = group.first;
    }
    const MeshInfo& info = InfoFor(batch.mesh);
    size_t before = opaque_.size();
    // The batch's vertices are already in world space, hence the identity matrix and the local
    // bounds serving as world bounds.
    Add(batch.mesh, info, 0, key.material, Mat4(1), info.bounds, key.castShadows);
    // Add may have dropped the batch or put it in the transparent list, so the flag is set only if
    // the opaque list grew.
    if (opaque_.size() > before) opaque_.back().isStatic = true;
    if (key.castShadows && !key.material->transparent && key.material->shading != Shading::Unlit) {
      staticCasterBounds_ = hasStaticCasters_ ? Bounds{glm::min(staticCasterBounds_.min, info.bounds.min), glm::max(staticCasterBounds_.max, info.bounds.max)}
                                              : info.bounds;
      hasStaticCasters_ = true;
    }
  }
  // Items hold pointers to the mesh pointer inside a batch. Batches used this frame survive, and
  // erasing other map nodes does not move them.
  std::erase_if(batches_, [&](const auto& b) { return b.second.lastUsed != frame; });
  std::erase_if(pending_, [](const auto& p) { return p.second.second.empty(); });
  if (frame % 300 == 0) {
    std::erase_if(settle_, [&](const auto& e) { return e.second.seen != frame; });
    std::erase_if(meshes_, [](const auto& m) { return m.second.source.expired(); });
  }
  // Front to back, so hidden pixels fail the depth test before they are shaded. (Static pieces
  // come merged per material, so this costs few state changes.)
  std::sort(opaque_.begin(), opaque_.end(), [](const RenderItem& a, const RenderItem& b) { return a.depth < b.depth; });
  std::sort(transparent_.begin(), transparent_.end(), [](const RenderItem& a, const RenderItem& b) { return a.depth > b.depth; });
}

}  // namespace engine
