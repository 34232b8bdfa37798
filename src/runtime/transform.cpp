// Transform poses: locals, cached world matrices (dirty flags that reach the whole subtree), helpers.
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "runtime/engine_state.h"

namespace engine {

// The product acts from right to left: z turns first, then x, then y, all about fixed axes.
// ToEulerDegrees relies on this order. EulerDegrees(0, 90, 0) turns +Z onto +X.
Quat EulerDegrees(float x, float y, float z) {
  Quat qx = glm::angleAxis(glm::radians(x), Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(glm::radians(y), Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(glm::radians(z), Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 ToEulerDegrees(Quat q) {
  // Inverse of qy * qx * qz: read the angles off the rotation matrix.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm indexes by column, then row. Column 2 is the turned +Z, (cos x sin y, -sin x, cos x cos
  // y), which gives x here and y below.
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Past about 89.2 degrees of pitch, cos x nears 0 and both atan2 calls would read noise. There y
  // and z turn about the same axis, so z is set to 0 and y takes the whole turn: (90, 30, 10)
  // reads back as about (90, 20, 0).
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // Brings angles into [0, 360): -30 becomes 330. A tiny negative such as -0.0001 would land just
  // under 360, so it snaps to 0.
  auto wrap = [](float radians) {
    float d = glm::degrees(radians);
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

void EngineCore::WatchMoves(Transform& t) { t.movesWatched_ = true; }

void EngineCore::ListMoved(Transform* t) {
  // Without an engine state the flag stays down, so the next MarkDirty tries again.
  if (EngineState* s = TryS()) {
    t->moveListed_ = true;
    s->movedTransforms.push_back(t);
  }
}

void EngineCore::TakeMoved(std::vector<Transform*>& out) {
  EngineState& s = S();
  // The caller's old contents are dropped, but its buffer becomes the next list. Lowering the
  // flags lets each transform be listed again.
  out.swap(s.movedTransforms);
  s.movedTransforms.clear();
  for (Transform* t : out) t->moveListed_ = false;
}

void Transform::MarkDirty() {
  ++poseVersion_;
  // Stands before the early return so that a transform still dirty from an earlier change is
  // listed again once TakeMoved has emptied the list.
  if (movesWatched_ && !moveListed_) EngineCore::ListMoved(this);
  if (dirty_) return;  // its subtree is dirty already
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

// Cleans the ancestors first, so no clean transform sits below a dirty one; MarkDirty's early
// return depends on that. The reference is to the cache, which a later recomputation overwrites.
const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

// A clean transform has clean ancestors, so any later change of its own or an ancestor's pose
// reaches it through MarkDirty and raises its version: the cached rotation is good while the
// version it was taken at stands.
Quat Transform::rotation() const {
  if (!dirty_ && rotationVersion_ == poseVersion_) return rotation_;
  Quat q = localRotation_;
  // Multiplies the local rotations instead of reading the world matrix, where scale is mixed in.
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  q = glm::normalize(q);
  // A dirty transform must not cache: MarkDirty stops at a dirty ancestor, so a later change there
  // would not raise this version.
  if (!dirty_) {
    rotation_ = q;
    rotationVersion_ = poseVersion_;
  }
  return q;
}

// Multiplies per axis and ignores rotations between levels, so under a turned child with uneven
// parent scale it only approximates the true stretch.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetWorldLocals(Vec3 worldPos, Quat worldRot, Vec3 worldScale) {
  if (!parent_) {
    localPosition_ = worldPos;
    localRotation_ = glm::normalize(worldRot);
    localScale_ = worldScale;
  } else {
    Vec3 ps = parent_->lossyScale();
    localPosition_ = parent_->InverseTransformPoint(worldPos);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
    // World scale 6 under a parent scale of 2 gives 3; a parent axis of 0 gives 0 instead of a
    // division by zero.
    localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0, ps.z != 0 ? worldScale.z / ps.z : 0);
  }
  MarkDirty();
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(Quat q) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
// Directions take the rotation alone: unlike points, they keep their length and ignore position
// and scale.
Vec3 Transform::TransformDirection(Vec3 d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

// The delta runs along the transform's own axes but in world units, whatever the scale.
void Transform::Translate(Vec3 localDelta) { SetPosition(position() + rotation() * localDelta); }

// Multiplying on the right turns about the transform's own axes; RotateWorld multiplies on the
// left to turn about the world's.
void Transform::Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * EulerDegrees(eulerDegrees)); }

void Transform::RotateWorld(Vec3 eulerDegrees) { SetRotation(EulerDegrees(eulerDegrees) * rotation()); }

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  Vec3 up = worldUp;
  // An up nearly parallel to dir makes the cross product vanish, as when looking straight up with
  // +Y as up; +Z then stands in.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // A rotation whose +Z looks along dir with +Y towards up.
  Vec3 right = glm::normalize(glm::cross(up, dir));
  Vec3 realUp = glm::cross(dir, right);
  glm::mat3 m(right, realUp, dir);
  SetRotation(glm::quat_cast(m));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) { EngineCore::SetParent(this, parent, worldPositionStays); }

Transform* Transform::GetChild(int i) const {
  assert(i >= 0 && i < int(children_.size()) && "child index out of range");
  return children_[size_t(i)];
}

// Takes the first child of each name and never backtracks: with two children "a", "a/b" searches
// only the first. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t == this ? nullptr : t);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    auto* roots = EngineCore::RootsOf(owner_->scene());
    if (!roots) return 0;
    auto it = std::find(roots->begin(), roots->end(), owner_);
    return it == roots->end() ? 0 : int(it - roots->begin());
  }
  auto& sib = parent_->children_;
  return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so index is the final place: in A B C D, moving A to 2 gives B C
    // A D.
    size_t at = size_t(std::clamp(index, 0, int(list.size())));
    list.insert(list.begin() + long(at), item);
  };
  if (parent_) {
    move(parent_->children_, this);
  } else if (auto* roots = EngineCore::RootsOf(owner_->scene())) {
    move(*roots, owner_);
  }
}

}  // namespace engine
