// The physics components' side: settings kept on the component, forwarded to the world when in it.
#include <cmath>

#include "runtime/physics_impl.h"

namespace engine {

namespace {

// Kept outside the world, so gravity can be set and read before one is installed.
Vec3 g_gravity{0, -9.81f, 0};

// Physics components work without a world (they keep their settings); say so once per process.
PhysicsWorld* WorldOrWarn() {
  PhysicsWorld* w = PhysicsWorld::Current();
  static bool warned = false;
  if (!w && !warned) {
    warned = true;
    log::Warning("physics: no physics world is installed; bodies and colliders are not simulated");
  }
  return w;
}

// Null while the component has no record in a world. The methods below then fall back to stored
// values or do nothing.
btRigidBody* LiveBody(const Rigidbody& rb) {
  BodyRecord* rec = PhysicsAccess::Record(rb);
  return rec ? rec->body.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Rigidbody

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = WorldOrWarn()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(*this);
}

// Setters store the value first and then call this. Without a world the value simply waits on the
// component.
void Rigidbody::Push() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float kilograms) {
  // The floor keeps the mass above zero, which Bullet would take to mean a static body.
  mass_ = std::max(kilograms, 1e-4f);
  Push();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  // Clears the stored velocities, so old motion does not come back from them when the body is made
  // dynamic again.
  if (kinematic) velocity_ = angularVelocity_ = Vec3(0);
  Push();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  Push();
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(0.0f, drag);
  Push();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  Push();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  detectionMode_ = mode;
  Push();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  Push();
}

// A custom centre wins, then the one in the world's record, then the object's origin.
Vec3 Rigidbody::centerOfMass() const {
  if (customCenterOfMass_) return centerOfMass_;
  BodyRecord* rec = record_.get();
  return rec ? rec->centerOfMass : Vec3(0);
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
  customCenterOfMass_ = true;
  centerOfMass_ = local;
  Push();
}

void Rigidbody::ResetCenterOfMass() {
  customCenterOfMass_ = false;
  Push();
}

// While a live body exists its velocity is the true one; velocity_ serves when there is none.
Vec3 Rigidbody::velocity() const {
  btRigidBody* b = LiveBody(*this);
  return b ? FromBt(b->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (isKinematic_) return;
  if (btRigidBody* b = LiveBody(*this)) {
    b->setLinearVelocity(ToBt(v) * b->getLinearFactor());  // frozen axes stay frozen
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    b->activate(true);
  } else {
    velocity_ = v;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = LiveBody(*this);
  return b ? FromBt(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (isKinematic_) return;
  if (btRigidBody* b = LiveBody(*this)) {
    b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
    b->activate(true);
  } else {
    angularVelocity_ = w;
  }
}

// Linear velocity plus spin cross offset: a spin of (0, 2, 0) at offset (3, 0, 0) adds (0, 0, -6).
// Without a body the offset is taken from the object's position; with one, from the centre of
// mass.
Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
  btRigidBody* b = LiveBody(*this);
  if (!b) return velocity_ + glm::cross(angularVelocity_, worldPoint - transform().position());
  return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

// Forces act over the coming step, while impulses change velocity at once. Acceleration and
// VelocityChange multiply by mass to cancel Bullet's division: acceleration 3 on a mass of 2
// applies force 6. Without a live body, or on a kinematic one, the call is dropped and not stored.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* b = LiveBody(*this);
  if (!b || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(ToBt(force * mass_));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      b->applyCentralImpulse(ToBt(force * mass_));
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* b = LiveBody(*this);
  if (!b || isKinematic_) return;
  btVector3 t = ToBt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Angular acceleration or velocity change whatever the inertia: scale by the inertia tensor.
    btMatrix3x3 inv = b->getInvInertiaTensorWorld();
    // A body that cannot turn about some axis has a singular inverse tensor, which cannot be
    // inverted back. The torque is then applied unscaled.
    if (std::abs(inv.determinant()) > 1e-12f) t = inv.inverse() * t;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    b->applyTorque(t);
  } else {
    b->applyTorqueImpulse(t);
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  btRigidBody* b = LiveBody(*this);
  if (!b || isKinematic_) return;
  // Bullet expects the lever arm from the centre of mass, in world axes, not the world point
  // itself.
  btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(ToBt(force), rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(ToBt(force * mass_), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(ToBt(force), rel);
      break;
    case ForceMode::VelocityChange:
      b->applyImpulse(ToBt(force * mass_), rel);
      break;
  }
  b->activate(true);
}

// Bullet places a body by its centre of mass, so the offset is taken off to get the object's
// origin. With a centre at (0, 1, 0) and an unturned body at (0, 5, 0), the result is (0, 4, 0).
Vec3 Rigidbody::position() const {
  BodyRecord* rec = record_.get();
  if (!rec) return transform().position();
  btTransform object =
      rec->body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-rec->centerOfMass));
  return FromBt(object.getOrigin());
}

Quat Rigidbody::rotation() const {
  BodyRecord* rec = record_.get();
  return rec ? FromBt(rec->body->getWorldTransform().getRotation()) : transform().rotation();
}

// With a body this records a target and leaves the pose alone, so position() still gives the old
// place right after the call. Without one the transform moves at once.
void Rigidbody::MovePosition(Vec3 worldPosition) {
  BodyRecord* rec = record_.get();
  if (!rec) {
    transform().SetPosition(worldPosition);
    return;
  }
  // The first move request fills in the other half of the target from the current pose. A later
  // MoveRotation finds hasMoveTarget set and keeps the position given here.
  if (!rec->hasMoveTarget) rec->moveTargetRotation = rotation();
  rec->moveTargetPosition = worldPosition;
  rec->hasMoveTarget = true;
}

void Rigidbody::MoveRotation(Quat worldRotation) {
  BodyRecord* rec = record_.get();
  if (!rec) {
    transform().SetRotation(worldRotation);
    return;
  }
  if (!rec->hasMoveTarget) rec->moveTargetPosition = position();
  rec->moveTargetRotation = glm::normalize(worldRotation);
  rec->hasMoveTarget = true;
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = LiveBody(*this);
  return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = LiveBody(*this)) b->activate(true);
}

// Velocities are zeroed so the body does not resume its old motion when something wakes it.
void Rigidbody::Sleep() {
  btRigidBody* b = LiveBody(*this);
  if (!b || isKinematic_) return;
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Colliders

void Collider::OnEnable() {
  if (PhysicsWorld* w = WorldOrWarn()) w->AddCollider(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(*this);
}

// Setters for shape, material and trigger state all end here, after storing their value, so the
// world reads the new settings.
void Collider::ShapeChanged() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderChanged(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  friction_ = std::max(0.0f, friction);
  ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // Once resolved, the record's answer is final, and null then means the collider belongs to no
  // body. The search below starts at the collider's own object, so a body beside it wins over one
  // on a parent.
  if (ColliderRecord* rec = record_.get(); rec && !rec->needsResolve) return rec->body ? rec->body->rigidbody : nullptr;
  // Not placed yet (or no world): the nearest enabled body above, as the world will find it.
  for (Transform* t = &transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void BoxCollider::SetCenter(Vec3 c) {
  center_ = c;
  ShapeChanged();
}
void BoxCollider::SetSize(Vec3 s) {
  size_ = s;
  ShapeChanged();
}
void SphereCollider::SetCenter(Vec3 c) {
  center_ = c;
  ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void AxialCollider::SetCenter(Vec3 c) {
  center_ = c;
  ShapeChanged();
}
void AxialCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void AxialCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void AxialCollider::SetDirection(int axis) {
  // Axes are numbered 0 to 2 for x, y and z; 5 becomes 2.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

// Drops triangles that name a missing vertex, because Bullet would read past the vertex array.
// With three vertices, {0, 1, 2, 0, 2, 3} keeps the first triangle and drops the second, as index
// 3 is out of range.
void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = std::move(vertices);
  mesh->indices = std::move(indices);
  size_t dropped = 0;
  std::vector<uint32_t> kept;
  kept.reserve(mesh->indices.size());
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    size_t n = mesh->vertices.size();
    if (a >= n || b >= n || c >= n) {
      ++dropped;
      continue;
    }
    kept.insert(kept.end(), {a, b, c});
  }
  // One or two left-over indices form no triangle and count as one dropped: seven indices give two
  // triangles and one drop.
  if (mesh->indices.size() % 3 != 0) ++dropped;
  if (dropped)
    log::Warning("physics: mesh collider on '{}': {} triangle(s) outside the vertex list dropped", name(), dropped);
  mesh->indices = std::move(kept);
  SetMesh(std::shared_ptr<const TriangleMesh>(std::move(mesh)));
}

// The mesh is shared and const, so several colliders can use one copy of the data.
void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Queries and settings

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, QueryTriggers triggers) {
  return Raycast(origin, direction, maxDistance, hit, triggers, nullptr);
}

// Finds the closest accepted collider and fills hit only on success; hit may be null when just the
// answer matters. The direction need not be unit length.
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, QueryTriggers triggers,
                      const Rigidbody* ignore) {
  PhysicsWorld* w = WorldOrWarn();
  float length = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected along with zero and negative values.
  if (!w || !(length > 1e-6f) || !(maxDistance > 0)) return false;
  maxDistance = std::min(maxDistance, 1e5f);  // "infinite" rays stay finite for Bullet
  // Brings the physics world up to date first, so the ray meets objects where they are now.
  w->Sync();
  struct Filter {
    bool withTriggers;
    const btCollisionObject* ignore;
  } filter{triggers == QueryTriggers::Collide, nullptr};
  if (const BodyRecord* skipped = ignore ? PhysicsAccess::Record(*ignore) : nullptr) filter.ignore = skipped->body.get();
  // Captures nothing, so it can be passed as a plain function; its settings travel through the
  // context pointer. Objects without contact response are the triggers.
  auto accept = [](const btCollisionObject* o, const void* context) {
    const auto* f = static_cast<const Filter*>(context);
    return o != f->ignore && (f->withTriggers || o->hasContactResponse());
  };
  PhysicsWorld::RayHit found;
  if (!w->ClosestRay(origin, origin + direction / length * maxDistance, accept, &filter, &found)) return false;
  const btCollisionObject* o = found.object;
  ColliderRecord* rec = nullptr;
  if (o->getUserIndex() == kOwnerCollider) {
    rec = static_cast<ColliderRecord*>(o->getUserPointer());
  } else if (o->getUserIndex() == kOwnerBody) {
    auto* b = static_cast<BodyRecord*>(o->getUserPointer());
    // A body's solid colliders share one collision object, so the child index of the hit picks the
    // collider from solids. That list must keep the order of the shape's children.
    if (found.childIndex >= 0 && size_t(found.childIndex) < b->solids.size()) rec = b->solids[size_t(found.childIndex)];
  }
  if (!rec) return false;
  if (hit) {
    hit->point = found.point;
    hit->normal = found.normal;
    // The fraction is relative to the limited length: 0.25 of a 40-unit ray is a distance of 10.
    hit->distance = found.fraction * maxDistance;
    hit->collider = rec->collider;
    hit->rigidbody = rec->body ? rec->body->rigidbody : nullptr;
  }
  return true;
}

Vec3 Physics::gravity() { return g_gravity; }

// The value is stored first, so ApplyGravity can read the new one through gravity().
void Physics::SetGravity(Vec3 g) {
  g_gravity = g;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->ApplyGravity();
}

}  // namespace engine
