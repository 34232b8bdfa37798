// Materials, meshes and the drawing components; the registry the renderer walks.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/object.h"
#include "platform/render.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// [SECTION] Material

void Material::SetColor(std::string_view key, Color value) {
  // This one key lives in its own field and never enters the map, so GetColor and HasColor test
  // for it first as well.
  if (key == "_Color") {
    color = value;
    return;
  }
  auto it = namedColors_.find(key);
  if (it == namedColors_.end()) {
    // The string is built only when a key is new; overwriting an existing entry needs just the
    // view.
    namedColors_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
}

Color Material::GetColor(std::string_view key) const {
  if (key == "_Color") return color;
  auto it = namedColors_.find(key);
  // A key that was never set reads as a default Color, so HasColor is the way to tell the two
  // apart.
  return it == namedColors_.end() ? Color{} : it->second;
}

bool Material::HasColor(std::string_view key) const { return key == "_Color" || namedColors_.contains(key); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Mesh

size_t Mesh::triangleCount() const {
  size_t n = 0;
  // Every three indices make a triangle, and the division drops a leftover: 7 indices count as 2.
  for (const auto& s : submeshes) n += s.size() / 3;
  return n;
}

Bounds Mesh::bounds() const {
  if (positions.empty()) return {};
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  Bounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void Mesh::Append(const Mesh& other, const Mat4& transform, int firstSubmesh) {
  // Taken before any vertex is added, because the copied indices are shifted by it: with 4
  // vertices here, index 2 of the other mesh becomes 6.
  uint32_t base = uint32_t(positions.size());
  // The inverse transpose keeps normals perpendicular to their faces when the transform scales the
  // axes unequally.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  bool hadColors = !colors.empty() || !other.colors.empty();
  // If only the other mesh has colours, the vertices already here get default ones first, so that
  // colours stay parallel to positions. The same goes for uvs below.
  if (hadColors && colors.empty()) colors.assign(positions.size(), Color{});
  bool hadUvs = !uvs.empty() || !other.uvs.empty();
  if (hadUvs && uvs.empty()) uvs.assign(positions.size(), Vec2(0));
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(transform * Vec4(other.positions[i], 1)));
    normals.push_back(i < other.normals.size() ? glm::normalize(normalMatrix * other.normals[i]) : Vec3(0, 1, 0));
    if (hadUvs) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0));
    if (hadColors) colors.push_back(i < other.colors.size() ? other.colors[i] : Color{});
  }
  // A mirroring transform turns faces inside out; swap the winding back.
  bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
  for (size_t k = 0; k < other.submeshes.size(); ++k) {
    size_t target = size_t(firstSubmesh) + k;
    // Sub-mesh k lands in firstSubmesh + k, and the list grows to fit: k = 1 with firstSubmesh = 2
    // needs 4 sub-meshes. Triangles already in the target stay.
    if (submeshes.size() <= target) submeshes.resize(target + 1);
    const auto& src = other.submeshes[k];
    for (size_t i = 0; i + 2 < src.size(); i += 3) {
      submeshes[target].push_back(base + src[i]);
      submeshes[target].push_back(base + src[mirrored ? i + 2 : i + 1]);
      submeshes[target].push_back(base + src[mirrored ? i + 1 : i + 2]);
    }
  }
  MarkChanged();
}

// Gives each triangle three vertices of its own that share the face normal, so shading breaks at
// every edge. A cube with 8 vertices and 12 triangles ends up with 36. Sub-mesh order is kept, and
// vertices that no triangle uses disappear.
void Mesh::Facet() {
  Mesh flat;
  flat.name = name;
  bool hasUv = !uvs.empty(), hasColor = !colors.empty();
  flat.submeshes.resize(submeshes.size());
  for (size_t s = 0; s < submeshes.size(); ++s) {
    const auto& idx = submeshes[s];
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      Vec3 a = positions[idx[i]], b = positions[idx[i + 1]], c = positions[idx[i + 2]];
      Vec3 n = glm::cross(b - a, c - a);
      float len = glm::length(n);
      // A triangle without area has no direction to normalise, so it gets an upward normal instead
      // of a division by zero.
      n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
      for (int k = 0; k < 3; ++k) {
        uint32_t v = idx[i + size_t(k)];
        flat.submeshes[s].push_back(uint32_t(flat.positions.size()));
        flat.positions.push_back(positions[v]);
        flat.normals.push_back(n);
        if (hasUv) flat.uvs.push_back(uvs[v]);
        if (hasColor) flat.colors.push_back(colors[v]);
      }
    }
  }
  positions = std::move(flat.positions);
  normals = std::move(flat.normals);
  uvs = std::move(flat.uvs);
  colors = std::move(flat.colors);
  submeshes = std::move(flat.submeshes);
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (const auto& idx : submeshes)
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      Vec3 a = positions[idx[i]], b = positions[idx[i + 1]], c = positions[idx[i + 2]];
      Vec3 n = glm::cross(b - a, c - a);  // area-weighted
      // The cross product is left unnormalised, its length being twice the triangle's area, so
      // large faces pull a shared vertex's normal harder. Sharing across sub-meshes smooths over
      // their border too.
      for (int k = 0; k < 3; ++k) normals[idx[i + size_t(k)]] += n;
    }
  for (Vec3& n : normals) {
    float len = glm::length(n);
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
  }
  MarkChanged();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Registry

namespace {

template <class T>
struct Registry {
  std::vector<Handle<T>> items;
  void Add(T* t) {
    // Dead handles go first, then the search keeps an object that is added twice from being listed
    // twice.
    Prune();
    Handle<T> h(t);
    if (std::find(items.begin(), items.end(), h) == items.end()) items.push_back(h);
  }
  void Remove(T* t) {
    Handle<T> h(t);
    // Erasing keeps the order of the remaining items, which Sun and Camera::main depend on when
    // they take the first match.
    std::erase_if(items, [&](const Handle<T>& x) { return x == h || !x; });
  }
  void Prune() {
    std::erase_if(items, [](const Handle<T>& x) { return !x; });
  }
};

Registry<MeshRenderer>& Renderers() {
  // Built on the first call, so the list exists however early a component registers.
  static Registry<MeshRenderer> r;
  return r;
}
Registry<Light>& Lights() {
  static Registry<Light> r;
  return r;
}
Registry<Camera>& Cameras() {
  static Registry<Camera> r;
  return r;
}
Registry<ParticleSystem>& Particles() {
  static Registry<ParticleSystem> r;
  return r;
}

}  // namespace

namespace render_registry {
const std::vector<Handle<MeshRenderer>>& Renderers() {
  // The engine:: prefix is needed: a plain Renderers() here would call this function itself. The
  // caller gets the live list, so enabling or disabling a renderer while looping over it would
  // invalidate the iterators.
  auto& r = engine::Renderers();
  r.Prune();
  return r.items;
}
const std::vector<Handle<Light>>& Lights() {
  auto& r = engine::Lights();
  r.Prune();
  return r.items;
}
const std::vector<Handle<Camera>>& Cameras() {
  auto& r = engine::Cameras();
  r.Prune();
  return r.items;
}
const std::vector<Handle<ParticleSystem>>& ParticleSystems() {
  auto& r = engine::Particles();
  r.Prune();
  return r.items;
}
Light* Sun() {
  for (const auto& h : Lights())
    if (Light* l = h.get(); l && l->type == LightType::Directional) return l;
  return nullptr;
}
}  // namespace render_registry

// ---------------------------------------------------------------------------------------------
// [SECTION] Components

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
  // Only slot 0 changes; materials in further slots stay as they are.
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_[0] = std::move(material);
  }
}

Bounds MeshRenderer::worldBounds() const {
  // Without a mesh the box shrinks to a point at the object's position.
  if (!mesh) return {transform().position(), transform().position()};
  Bounds local = mesh->bounds();
  const Mat4& m = transform().localToWorldMatrix();
  // Starts inside out, so the first corner sets both ends.
  Bounds b{Vec3(1e30f), Vec3(-1e30f)};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: i = 5 takes max x, min y, max z. All eight are needed because
    // rotation can make any of them the extreme one.
    Vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y, (i & 4) ? local.max.z : local.min.z);
    Vec3 w = Vec3(m * Vec4(corner, 1));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

void MeshRenderer::OnEnable() { engine::Renderers().Add(this); }
void MeshRenderer::OnDisable() { engine::Renderers().Remove(this); }
void Light::OnEnable() { engine::Lights().Add(this); }
void Light::OnDisable() { engine::Lights().Remove(this); }
void Camera::OnEnable() { engine::Cameras().Add(this); }
void Camera::OnDisable() { engine::Cameras().Remove(this); }

void ParticleSystem::OnEnable() {
  engine::Particles().Add(this);
  // Autoplay can happen on the first enable only; later ones find awoke_ set.
  if (playOnAwake && !awoke_) Play();
  awoke_ = true;
}
void ParticleSystem::OnDisable() { engine::Particles().Remove(this); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (const auto& h : render_registry::Cameras()) {
    Camera* c = h.get();
    if (!c) continue;
    if (c->CompareTag("MainCamera")) return c;
    // Remembered as the fallback in case no camera carries the tag.
    if (!first) first = c;
  }
  return first;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  Vec3 position = t.position();  // leaves the pose clean, so its version names this pose
  if (viewOf_ == &t && viewVersion_ == t.poseVersion()) return view_;
  // The game's cameras look along +Z with +Y up; the view space of the projection looks along −Z.
  Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
  // Built from position and rotation alone, so scale on the camera's object does not distort the
  // view.
  Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(t.rotation());
  // The flip comes after the inverse: a point 5 units ahead is at z = 5 in camera space and at -5
  // in view space.
  view_ = flip * glm::inverse(world);
  viewOf_ = &t;
  viewVersion_ = t.poseVersion();
  return view_;
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // At 0 or 180 degrees the projection's tangent breaks down, hence the limits.
  float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), std::max(aspect, 1e-4f), std::max(nearClipPlane, 1e-4f),
                          std::max(farClipPlane, nearClipPlane + 1e-3f));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screenSize) const {
  Vec4 view = viewMatrix() * Vec4(world, 1);
  Vec4 clip = projectionMatrix(screenSize.x / std::max(screenSize.y, 1.0f)) * view;
  // A point level with the camera has w near 0; the substitute avoids dividing by it.
  float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
  Vec2 ndc(clip.x / w, clip.y / w);
  // Pixels count from the top left with y down: ndc (0, 0) on 800x600 gives (400, 300). The third
  // value is the distance ahead of the camera, negative behind it, so check it before using x and
  // y.
  return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y, -view.z};
}

void Camera::ScreenPointToRay(Vec2 pixel, Vec2 screenSize, Vec3& origin, Vec3& direction) const {
  Mat4 inv = glm::inverse(projectionMatrix(screenSize.x / std::max(screenSize.y, 1.0f)) * viewMatrix());
  // Reverses the mapping of WorldToScreenPoint: on 800x600, pixel (0, 0) becomes (-1, 1).
  Vec2 ndc(pixel.x / std::max(screenSize.x, 1.0f) * 2 - 1, 1 - pixel.y / std::max(screenSize.y, 1.0f) * 2);
  Vec4 nearPoint = inv * Vec4(ndc, -1, 1);
  Vec4 farPoint = inv * Vec4(ndc, 1, 1);
  // Dividing by w undoes the perspective, giving two world points on the pixel's line of sight.
  Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
  // That line passes through the camera, so the ray can start there instead of on the near plane.
  origin = transform().position();
  direction = glm::normalize(b - a);
}

RenderSettings& RenderSettings::current() {
  static RenderSettings settings;
  return settings;
}

// Assigns in place, so references obtained from current() stay valid and see the defaults.
void RenderSettings::ResetToDefaults() { current() = RenderSettings{}; }

}  // namespace engine
