// The physics world: records, Bullet objects, transform sync, the step, contact pairs and events.
#include "runtime/physics_world.h"

#include <LinearMath/btQuickprof.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "runtime/engine_state.h"
#include "runtime/physics_impl.h"

namespace engine {

namespace {

// The one running world: the constructor sets it and the destructor clears it, so Current()
// returns null before the first world and between two worlds.
PhysicsWorld* g_world = nullptr;
// Counts worlds made in this process. It is incremented before use, so the first world gets serial
// 1, and a later world differs from it even if it lands at the same address.
unsigned long long g_worldSerial = 0;

// A point counts as touching from this depth on (metres; negative is penetration). Pairs already
// touching stay so while their manifold keeps any point.
constexpr btScalar kTouchSlop = 0.0025f;
// Floor for half extents, radii, heights and mesh bounds in MakeShape, so a collider scaled to
// zero still yields a shape with a volume above zero to weigh in RebuildBody.
constexpr float kMinExtent = 0.001f;

// Bullet's built-in profiler costs more than our whole step budget; the hooks make it free.
void NoProfileEnter(const char*) {}
void NoProfileLeave() {}

// The user index says which record type the user pointer holds, so it must be read before the
// cast. A trigger riding on a body answers with that body; a static collider or an untagged object
// answers null.
BodyRecord* OwnerBody(const btCollisionObject* o) {
  switch (o->getUserIndex()) {
    case kOwnerBody:
      return static_cast<BodyRecord*>(o->getUserPointer());
    case kOwnerCollider:
      return static_cast<ColliderRecord*>(o->getUserPointer())->body;
    default:
      return nullptr;
  }
}

// A body may meet every group, other bodies included. Without a body in the pair, one side must be
// a trigger riding on a body: 8 with 2, 4 or 8 passes, while 2 with 2, 2 with 4 and 4 with 4 do
// not.
bool GroupsMeet(int g0, int g1) {
  if (g0 == kGroupBody || g1 == kGroupBody) return true;
  auto either = [&](int a, int b) { return (g0 == a && g1 == b) || (g0 == b && g1 == a); };
  return either(kGroupBodyTrigger, kGroupStatic) || either(kGroupBodyTrigger, kGroupStaticTrigger) ||
         either(kGroupBodyTrigger, kGroupBodyTrigger);
}

// Decides which broadphase pairs exist: static never meets static, and a body never meets itself.
struct OverlapFilter : btOverlapFilterCallback {
  // Bullet asks this callback in place of its own group and mask test, which is why objects can
  // join with a mask of -1. The owner test keeps a body apart from the triggers it carries; a null
  // first owner passes at once, since a static collider has no body to share.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!GroupsMeet(p0->m_collisionFilterGroup, p1->m_collisionFilterGroup)) return false;
    BodyRecord* b0 = OwnerBody(static_cast<btCollisionObject*>(p0->m_clientObject));
    BodyRecord* b1 = OwnerBody(static_cast<btCollisionObject*>(p1->m_clientObject));
    return !b0 || b0 != b1;
  }
};

// Turns one side of a contact into a collider record. A body's child index maps straight into
// `solids`, which mirrors the compound. Without a usable index the answer is clear only when the
// body has a single solid; otherwise it is null and GatherPairs skips the point.
ColliderRecord* ColliderOf(const btCollisionObject* o, int childIndex) {
  switch (o->getUserIndex()) {
    case kOwnerCollider:
      return static_cast<ColliderRecord*>(o->getUserPointer());
    case kOwnerBody: {
      auto* b = static_cast<BodyRecord*>(o->getUserPointer());
      if (childIndex >= 0 && size_t(childIndex) < b->solids.size()) return b->solids[size_t(childIndex)];
      return b->solids.size() == 1 ? b->solids[0] : nullptr;
    }
    default:
      return nullptr;
  }
}

// The shape's centre in the object's local frame. A mesh has no separate centre because its
// vertices already stand in that frame.
Vec3 ShapeCenter(const Collider& c) {
  switch (c.kind()) {
    case ColliderKind::Box:
      return static_cast<const BoxCollider&>(c).center();
    case ColliderKind::Sphere:
      return static_cast<const SphereCollider&>(c).center();
    case ColliderKind::Capsule:
    case ColliderKind::Cylinder:
      return static_cast<const AxialCollider&>(c).center();
    case ColliderKind::Mesh:
      return {0, 0, 0};
  }
  return {0, 0, 0};
}

// Position and rotation only, as a btTransform carries no scale here; MakeShape puts the scale
// into the shape itself.
btTransform ObjectPose(const Transform& t) { return ToBt(t.position(), t.rotation()); }

btTransform ColliderWorldPose(const Collider& c) {
  const Transform& t = c.transform();
  return ToBt(t.TransformPoint(ShapeCenter(c)), t.rotation());
}

// A pure shift. An object pose times Offset(centerOfMass) gives the Bullet body's pose, and a body
// pose times Offset(-centerOfMass) gives the object's pose back.
btTransform Offset(Vec3 v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

// Bullet damps by a fraction per second; our drag slows by 1 / (1 + drag·dt) per step.
btScalar DragToDamping(float drag) {
  if (drag <= 0) return 0;
  double perStep = 1.0 / (1.0 + double(drag) * Time::fixedDeltaTime);
  // Bullet multiplies velocity by (1 - damping)^dt, so the per-step factor is raised to 1/dt to
  // get a per-second one. With drag 1 and dt 0.02 the step factor is 1/1.02 = 0.9804, its 50th
  // power is about 0.372, and damping is about 0.628. The result fits the fixedDeltaTime in force
  // when the settings are applied.
  return btScalar(std::clamp(1.0 - std::pow(perStep, 1.0 / Time::fixedDeltaTime), 0.0, 1.0));
}

// The shape of a collider at its object's current world scale, with its volume.
std::unique_ptr<btCollisionShape> MakeShape(ColliderRecord& rec, bool onBody) {
  Collider& c = *rec.collider;
  Vec3 signedScale = c.transform().lossyScale();
  Vec3 s = glm::abs(signedScale);
  // Kept with its sign: SyncPoses compares it with the current lossyScale to see when the shape
  // must be made again.
  rec.scale = signedScale;
  rec.meshArray.reset();
  rec.meshVertices.clear();
  rec.meshIndices.clear();
  auto atLeast = [](float v) { return std::max(v, kMinExtent); };
  switch (c.kind()) {
    case ColliderKind::Box: {
      // Bullet takes half extents, and the absolute value lets a negative size act like a positive
      // one. A size of (2, 1, 4) at scale 1 gives half extents (1, 0.5, 2) and a volume of 8.
      Vec3 half = glm::abs(static_cast<BoxCollider&>(c).size()) * 0.5f * s;
      half = {atLeast(half.x), atLeast(half.y), atLeast(half.z)};
      rec.volume = 8 * half.x * half.y * half.z;
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // The margin lies inside the box, so the outer size stays the same. It shrinks with thin
      // boxes to leave them a core: a smallest half extent of 0.05 gives 0.01 instead of 0.04.
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case ColliderKind::Sphere: {
      // A sphere cannot stretch, so the largest axis scale decides: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      float r = atLeast(std::abs(static_cast<SphereCollider&>(c).radius()) * std::max({s.x, s.y, s.z}));
      rec.volume = 4.18879f * r * r * r;
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderKind::Capsule:
    case ColliderKind::Cylinder: {
      bool capsule = c.kind() == ColliderKind::Capsule;
      const auto& axial = static_cast<const AxialCollider&>(c);
      int axis = std::clamp(axial.direction(), 0, 2);
      float radius = axial.radius(), height = axial.height();
      float axisScale = s[axis];
      // The two axes across the shape's own, found by wrapping round: for axis 2 they are 0 and 1.
      // The larger one wins, as the cross-section must stay a circle.
      float sideScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = atLeast(std::abs(radius) * sideScale);
      float h = atLeast(std::abs(height) * axisScale);
      if (capsule) {
        // The height counts both round ends, while Bullet wants the straight part alone. Height 2
        // with radius 0.5 leaves 1; a height below the diameter leaves 0, which is a sphere.
        float straight = std::max(0.0f, h - 2 * r);
        rec.volume = 3.14159f * r * r * straight + 4.18879f * r * r * r;
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
        return std::make_unique<btCapsuleShape>(r, straight);
      }
      rec.volume = 3.14159f * r * r * h;
      // Cylinders take half extents, unlike the capsules above, so the height is halved here.
      if (axis == 0) return std::make_unique<btCylinderShapeX>(btVector3(h / 2, r, r));
      if (axis == 2) return std::make_unique<btCylinderShapeZ>(btVector3(r, r, h / 2));
      return std::make_unique<btCylinderShape>(btVector3(r, h / 2, r));
    }
    case ColliderKind::Mesh: {
      auto& mc = static_cast<MeshCollider&>(c);
      const auto& mesh = mc.mesh();
      // No mesh or no vertices means no shape; Attach then leaves the collider unplaced.
      if (!mesh || mesh->vertices.empty()) return nullptr;
      Vec3 lo(1e30f), hi(-1e30f);
      for (Vec3 v : mesh->vertices) {
        // The scale is baked into the vertices with its sign, so a mirrored object gets a mirrored
        // mesh.
        Vec3 p = v * signedScale;
        rec.meshVertices.push_back(ToBt(p));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      // The box round the mesh stands in for its volume. It serves as a weight for the centre of
      // mass, and the floor keeps a flat mesh from weighing nothing.
      Vec3 extent = glm::max(hi - lo, Vec3(kMinExtent));
      rec.volume = extent.x * extent.y * extent.z;
      // Bullet's triangle mesh shape is meant for objects that do not move, so a solid mesh on a
      // body becomes a convex hull even when it is not marked convex. Attach passes onBody as
      // false for triggers, which therefore keep their triangles unless marked convex.
      if (mc.convex() || onBody) {
        auto hull = std::make_unique<btConvexHullShape>();
        // False puts off the bounds update, which then runs once after the last point. The hull
        // copies the points, so the record's vertices can be dropped afterwards.
        for (const btVector3& v : rec.meshVertices) hull->addPoint(v, false);
        hull->recalcLocalAabb();
        rec.meshVertices.clear();
        return hull;
      }
      // A leftover of one or two indices at the end is ignored, and a triangle naming a vertex
      // past the end is dropped, because Bullet would read out of bounds through it.
      for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], d = mesh->indices[i + 2];
        if (a >= mesh->vertices.size() || b >= mesh->vertices.size() || d >= mesh->vertices.size()) continue;
        rec.meshIndices.insert(rec.meshIndices.end(), {int(a), int(b), int(d)});
      }
      if (rec.meshIndices.empty()) return nullptr;
      // The array keeps raw pointers into meshVertices and meshIndices, so neither vector may
      // change while the shape lives. The vertex stride is a whole btVector3, which is wider than
      // its three coordinates.
      rec.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          int(rec.meshIndices.size() / 3), rec.meshIndices.data(), int(3 * sizeof(int)), int(rec.meshVertices.size()),
          reinterpret_cast<btScalar*>(rec.meshVertices.data()), int(sizeof(btVector3)));
      return std::make_unique<btBvhTriangleMeshShape>(rec.meshArray.get(), true, true);
    }
  }
  return nullptr;
}

void EraseFrom(std::vector<ColliderRecord*>& list, ColliderRecord* rec) { std::erase(list, rec); }

// Moves the body's Bullet pose to the object's pose at once (no sweep, velocity kept).
void Teleport(BodyRecord& rec, const btTransform& objectPose) {
  btTransform pose = objectPose * Offset(rec.centerOfMass);
  // All three poses must agree. Bullet derives a kinematic body's velocity from the interpolation
  // pose and the motion state's target, so an old value in either would turn the jump into a speed
  // or pull the body back.
  rec.body->setWorldTransform(pose);
  rec.body->setInterpolationWorldTransform(pose);
  rec.motion->target = pose;
  // Forced, so that a sleeping body takes part in the next step instead of hanging where it was
  // put.
  rec.body->activate(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] World lifetime

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), impl_(std::make_unique<PhysicsImpl>()) {
  assert(!g_world && "only one physics world runs at a time");
  g_world = this;
  btSetCustomEnterProfileZoneFunc(NoProfileEnter);
  btSetCustomLeaveProfileZoneFunc(NoProfileLeave);
  PhysicsImpl& s = *impl_;
  s.serial = ++g_worldSerial;
  s.filter = std::make_unique<OverlapFilter>();
  // Must be in place before the first object joins, since pairs are filtered as they are formed.
  s.world.getPairCache()->setOverlapFilterCallback(s.filter.get());
  // Bounding boxes of sleeping objects are not refreshed as a matter of course, so code that moves
  // or reshapes an object calls updateSingleAabb itself, as SyncPoses and RebuildBody do.
  s.world.setForceUpdateAllAabbs(false);
  // Box against box: Bullet's dedicated algorithm forgets its points every step unless boxes
  // overlap, so a car resting against a prop would touch it anew every few steps. The general
  // convex algorithm keeps points until the boxes are 2 cm apart.
  s.dispatcher.registerCollisionCreateFunc(
      BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
      s.configuration.getCollisionAlgorithmCreateFunc(CONVEX_SHAPE_PROXYTYPE, CONVEX_SHAPE_PROXYTYPE));
  s.world.getSolverInfo().m_numIterations = 10;
  // Push overlaps apart by position, not by velocity, so that a hit does not bounce a car back into
  // a second contact.
  s.world.getSolverInfo().m_splitImpulse = true;
  // Bullet's default applies the split only to overlaps deeper than 4 cm; zero extends it to
  // shallow ones too.
  s.world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  ApplyGravity();
  engine.AddSystem(this);
  // Components that are on already (made before the world) join now, parents before children.
  detail::ForEachLoadedObject([&s](GameObject* o) {
    // The order of components on one object does not matter: AddCollider merely records the
    // collider, and its owning body is looked up at the next sync.
    for (const auto& c : o->components()) {
      if (!EngineCore::IsOn(c.get())) continue;
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) s.AddBody(*rb);
      if (auto* col = dynamic_cast<Collider*>(c.get())) s.AddCollider(*col);
    }
    return true;
  });
}

PhysicsWorld::~PhysicsWorld() {
  PhysicsImpl& s = *impl_;
  // Clearing each component's record pointer makes later calls through that component find no
  // record and return early, instead of following a pointer to freed memory.
  for (auto& c : s.colliders) {
    if (c->object) s.world.removeCollisionObject(c->object.get());
    PhysicsAccess::SetRecord(*c->collider, nullptr);
  }
  for (auto& b : s.bodies) {
    s.world.removeRigidBody(b->body.get());
    PhysicsAccess::SetRecord(*b->rigidbody, nullptr);
  }
  // Bodies go first because their compounds hold raw pointers to shapes that the collider records
  // own.
  s.bodies.clear();
  s.colliders.clear();
  if (Engine::Current() == engine_) engine_->RemoveSystem(this);
  g_world = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return g_world; }

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::touchingPairCount() const { return impl_->pairs.size(); }
unsigned long long PhysicsWorld::stepCount() const { return impl_->steps; }
unsigned long long PhysicsWorld::serial() const { return impl_->serial; }
btDiscreteDynamicsWorld& PhysicsWorld::dynamics() { return impl_->world; }

void PhysicsWorld::AddBody(Rigidbody& rb) { impl_->AddBody(rb); }
void PhysicsWorld::RemoveBody(Rigidbody& rb) { impl_->RemoveBody(rb); }
void PhysicsWorld::AddCollider(Collider& c) { impl_->AddCollider(c); }
void PhysicsWorld::RemoveCollider(Collider& c) { impl_->RemoveCollider(c); }
void PhysicsWorld::Sync() { impl_->Sync(); }

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
  BodyRecord* rec = PhysicsAccess::Record(rb);
  if (!rec) return;
  bool custom = PhysicsAccess::HasCustomCenterOfMass(rb);
  // Without a custom centre the average over the colliders may have to come back, so the body is
  // rebuilt at the next sync. A custom centre equal to the current one needs no rebuild, just the
  // settings applied below.
  if (!custom || PhysicsAccess::CustomCenterOfMass(rb) != rec->centerOfMass) rec->shapeDirty = true;
  impl_->ApplyBodySettings(*rec);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (ColliderRecord* rec = PhysicsAccess::Record(c)) {
    // Nothing is rebuilt here: the flags make the next SyncStructure call Resolve, so several
    // changes between two syncs cost one new shape. shapeDirty is what gets Resolve past its early
    // return when owner and trigger flag are unchanged.
    rec->shapeDirty = true;
    rec->needsResolve = true;
    impl_->anyColliderDirty = true;
  }
}

void PhysicsWorld::ApplyGravity() {
  Vec3 g = Physics::gravity();
  impl_->world.setGravity(ToBt(g));
  // Each Bullet body keeps its own copy of gravity, and the world's setGravity passes over
  // sleeping bodies. This loop reaches those as well and wakes them, so that they respond to the
  // new pull.
  for (auto& b : impl_->bodies) {
    if (!b->rigidbody->useGravity()) continue;
    b->body->setGravity(ToBt(g));
    b->body->activate();
  }
}

bool PhysicsWorld::Access(Rigidbody& rb, BodyAccess* access) {
  // Brings owners, shapes and the centre of mass up to date first, so that the values handed out
  // belong together. Poses are not synced here. On false, `access` is left untouched.
  impl_->SyncStructure();
  BodyRecord* rec = PhysicsAccess::Record(rb);
  if (!rec) return false;
  access->body = rec->body.get();
  access->serial = rec->serial;
  access->centerOfMass = rec->centerOfMass;
  return true;
}

void PhysicsWorld::AttachAction(Rigidbody& rb, btActionInterface* action) {
  BodyRecord* rec = PhysicsAccess::Record(rb);
  // Attaching the same action twice has no effect, so its updateAction runs once per step. The
  // list holds a bare pointer: the caller owns the action and must detach it before destroying it.
  if (!rec || std::find(rec->actions.begin(), rec->actions.end(), action) != rec->actions.end()) return;
  rec->actions.push_back(action);
}

void PhysicsWorld::DetachAction(btActionInterface* action) {
  for (auto& b : impl_->bodies) {
    auto it = std::find(b->actions.begin(), b->actions.end(), action);
    if (it == b->actions.end()) continue;
    b->actions.erase(it);
    return;
  }
}

bool PhysicsWorld::IsBodyObject(const btCollisionObject* object, const btRigidBody* body) {
  if (object == body) return true;
  // Triggers riding on the body count as part of it, as they are separate Bullet objects with the
  // same owner.
  BodyRecord* owner = OwnerBody(object);
  return owner && owner->body.get() == body;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Bodies

void PhysicsImpl::AddBody(Rigidbody& rb) {
  if (PhysicsAccess::Record(rb)) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->rigidbody = &rb;
  rec->handle = &rb;
  // Bodies and colliders draw from one counter, so a serial is not reused within a world.
  rec->serial = nextSerial++;
  rec->compound = std::make_unique<btCompoundShape>(true, 0);
  rec->motion = std::make_unique<BodyMotionState>();
  // No colliders are attached yet, so without a custom centre the body frame starts at the
  // object's origin; RebuildBody moves it once the solids are known.
  rec->centerOfMass = PhysicsAccess::HasCustomCenterOfMass(rb) ? PhysicsAccess::CustomCenterOfMass(rb) : Vec3(0);
  Transform& t = rb.transform();
  btTransform pose = ObjectPose(t) * Offset(rec->centerOfMass);
  rec->motion->target = pose;
  // The inertia of 1 is a placeholder that ApplyBodySettings replaces a few lines below.
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), rec->motion.get(), rec->compound.get(), btVector3(1, 1, 1));
  rec->body = std::make_unique<btRigidBody>(info);
  rec->body->setWorldTransform(pose);
  rec->body->setInterpolationWorldTransform(pose);
  rec->body->setUserPointer(rec.get());
  rec->body->setUserIndex(kOwnerBody);
  rec->poseVersion = t.poseVersion();
  // Joining copies the world's gravity into the body, so ApplyBodySettings has to come after it
  // for a body without gravity to end up with none.
  world.addRigidBody(rec->body.get(), kGroupBody, -1);
  ApplyBodySettings(*rec);
  if (!rb.isKinematic()) {
    // Velocities stored in the component before the body joined take effect now.
    rec->body->setLinearVelocity(ToBt(PhysicsAccess::StoredVelocity(rb)));
    rec->body->setAngularVelocity(ToBt(PhysicsAccess::StoredAngularVelocity(rb)));
  }
  PhysicsAccess::SetRecord(rb, rec.get());
  bodies.push_back(std::move(rec));
  // Any collider on this object or below it may now belong to the new body, so the next sync looks
  // up every owner again.
  structureDirty = true;
}

void PhysicsImpl::RemoveBody(Rigidbody& rb) {
  BodyRecord* rec = PhysicsAccess::Record(rb);
  if (!rec) return;
  // A body that leaves and comes back starts at rest.
  PhysicsAccess::StoredVelocity(rb) = Vec3(0);
  PhysicsAccess::StoredAngularVelocity(rb) = Vec3(0);
  // Actions are forgotten with the body; one that should go on must be attached again after the
  // body returns.
  rec->actions.clear();
  world.removeRigidBody(rec->body.get());
  // Its colliders find their new owner (a parent's body, or none) at the next sync.
  for (ColliderRecord* c : std::vector<ColliderRecord*>(rec->triggers)) {
    Detach(*c);
    ErasePairs(*c);
    c->needsResolve = true;
  }
  // The solids skip Detach because the whole compound dies with this record. Clearing childIndex
  // makes placed() false, so Resolve attaches them afresh.
  for (ColliderRecord* c : rec->solids) {
    c->childIndex = -1;
    c->body = nullptr;
    c->needsResolve = true;
    ErasePairs(*c);
  }
  rec->solids.clear();
  PhysicsAccess::SetRecord(rb, nullptr);
  // Frees the record with its body and compound; `rec` must not be used after this.
  std::erase_if(bodies, [&](const auto& b) { return b.get() == rec; });
  structureDirty = true;
}

void PhysicsImpl::ApplyBodySettings(BodyRecord& rec) {
  Rigidbody& rb = *rec.rigidbody;
  btRigidBody& b = *rec.body;
  bool kinematic = rb.isKinematic();
  if (kinematic) {
    // Runs on the change to kinematic, not on later calls. Aiming the target at the body's present
    // pose keeps the next step from deriving a speed out of an old target, while a later settings
    // change leaves a pending move alone.
    if (!rec.kinematicApplied) {
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
      b.clearForces();
      rec.motion->target = b.getWorldTransform();
      b.setInterpolationWorldTransform(b.getWorldTransform());
    }
    // Bullet marks zero-mass bodies static; a kinematic body must stay kinematic only.
    b.setMassProps(0, btVector3(0, 0, 0));
    b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body stays awake so that Bullet keeps reading its target each step. The state is
    // forced here and when leaving kinematic below, because the plain setter refuses to leave
    // DISABLE_DEACTIVATION.
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    if (rec.compound->getNumChildShapes() > 0) {
      rec.compound->calculateLocalInertia(rb.mass(), inertia);
    } else {
      // A body without solids has no bounds to derive inertia from. The solid ball formula
      // 0.4·m·r² gives 1.0 per axis for a mass of 10, so the body can still turn under torque.
      btScalar ball = 0.4f * rb.mass() * 0.25f;  // a ball of 0.5 m radius
      inertia.setValue(ball, ball, ball);
    }
    b.setMassProps(rb.mass(), inertia);
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Leaving kinematic: the speed Bullet derived from the moving target is dropped, so the body
    // starts from rest.
    if (rec.kinematicApplied) {
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
      b.forceActivationState(ACTIVE_TAG);
    }
    b.activate(true);
  }
  rec.kinematicApplied = kinematic;
  if (rb.useGravity()) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(ToBt(Physics::gravity()));
  } else {
    // The flag stops the world's setGravity from giving the pull back; the zero below clears what
    // the body already holds.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  b.setDamping(DragToDamping(rb.drag()), DragToDamping(rb.angularDrag()));
  RigidbodyConstraints k = rb.constraints();
  auto free = [&](RigidbodyConstraints f) { return HasAny(k, f) ? btScalar(0) : btScalar(1); };
  // A factor of 0 blocks motion along a world axis and 1 leaves it free: FreezePositionY gives (1,
  // 0, 1).
  b.setLinearFactor({free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                     free(RigidbodyConstraints::FreezePositionZ)});
  b.setAngularFactor({free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                      free(RigidbodyConstraints::FreezeRotationZ)});
  if (rb.collisionDetectionMode() == CollisionDetectionMode::Discrete || rec.compound->getNumChildShapes() == 0) {
    b.setCcdMotionThreshold(0);
  } else {
    // Bullet sweeps a sphere when the body moves more than the threshold in one step.
    btVector3 lo, hi;
    rec.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 ext = (hi - lo) * 0.5f;
    // Half extents of (1, 0.5, 2) give 0.5: the sweep starts beyond 0.25 m of travel in a step,
    // with a sphere of 0.4 m radius that fits inside the body. The floor of 1 cm keeps the
    // threshold above zero, which would switch sweeping off.
    btScalar smallest = std::max<btScalar>(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
    b.setCcdMotionThreshold(smallest * 0.5f);
    b.setCcdSweptSphereRadius(smallest * 0.8f);
  }
  // Below 0.08 m/s and 0.08 rad/s a body counts as resting, and after a while of that Bullet may
  // put it to sleep.
  b.setSleepingThresholds(0.08f, 0.08f);
  // setMassProps stores inertia in the body's frame; this carries it into world space for the
  // body's present rotation.
  b.updateInertiaTensor();
}

// The compound's child poses, centre of mass and mass properties after its colliders changed.
void PhysicsImpl::RebuildBody(BodyRecord& rec) {
  Rigidbody& rb = *rec.rigidbody;
  Vec3 com(0);
  if (PhysicsAccess::HasCustomCenterOfMass(rb)) {
    com = PhysicsAccess::CustomCenterOfMass(rb);
  } else {
    // The mean of the collider centres weighted by volume: a volume of 1 at x = 0 and one of 3 at
    // x = 2 give 6 / 4 = 1.5. Triggers are not in `solids` and weigh nothing, and a body without
    // solids falls back to its object's origin.
    float total = 0;
    for (ColliderRecord* c : rec.solids) {
      com += FromBt(c->localPose.getOrigin()) * c->volume;
      total += c->volume;
    }
    com = total > 0 ? com / total : Vec3(0);
  }
  if (com != rec.centerOfMass) {
    // Keep the object where it is: only the body frame moves inside it.
    btTransform object = rec.body->getWorldTransform() * Offset(-rec.centerOfMass);
    rec.centerOfMass = com;
    btTransform pose = object * Offset(com);
    rec.body->setWorldTransform(pose);
    rec.body->setInterpolationWorldTransform(pose);
    rec.motion->target = pose;
  }
  for (size_t i = 0; i < rec.solids.size(); ++i)
    rec.compound->updateChildTransform(int(i), Offset(-com) * rec.solids[i]->localPose, false);
  // The child updates above skip the bounds, which are recomputed once here. ApplyBodySettings
  // below needs them for the inertia and the sweep radius, so this must come first.
  rec.compound->recalculateLocalAabb();
  btScalar friction = 0, restitution = 0;
  for (ColliderRecord* c : rec.solids) {
    friction += c->collider->friction();
    restitution += c->collider->bounciness();
  }
  // A compound has a single friction and bounciness for the whole body, hence the plain average
  // over the solids. With no solids the previous values stay.
  if (!rec.solids.empty()) {
    rec.body->setFriction(friction / btScalar(rec.solids.size()));
    rec.body->setRestitution(restitution / btScalar(rec.solids.size()));
  }
  ApplyBodySettings(rec);
  // The compound may have grown or shrunk, and pairs are found by the bounding box kept in the
  // broadphase.
  world.updateSingleAabb(rec.body.get());
  rec.body->activate(true);
  rec.shapeDirty = false;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Colliders

namespace {

// Walks from the collider's own object up through its parents and takes the nearest Rigidbody that
// has a record. One that is not registered is passed over, so the collider can fall to a body
// further up.
BodyRecord* FindOwner(Collider& c) {
  for (Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
        if (BodyRecord* rec = PhysicsAccess::Record(*rb)) return rec;
  return nullptr;
}

}  // namespace

void PhysicsImpl::AddCollider(Collider& c) {
  if (PhysicsAccess::Record(c)) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->handle = &c;
  // The serial is the collider's identity in pair keys, and the lower one becomes side a in
  // GatherPairs.
  rec->serial = nextSerial++;
  rec->trigger = c.isTrigger();
  PhysicsAccess::SetRecord(c, rec.get());
  colliders.push_back(std::move(rec));
  // No Bullet object is made yet: the new record has needsResolve set, and the next SyncStructure
  // places it, when bodies added in the meantime can be found as owners.
  anyColliderDirty = true;
}

void PhysicsImpl::RemoveCollider(Collider& c) {
  ColliderRecord* rec = PhysicsAccess::Record(c);
  if (!rec) return;
  // Detach must run before the record is freed, as the world or a compound holds raw pointers into
  // it.
  Detach(*rec);
  ErasePairs(*rec);
  PhysicsAccess::SetRecord(c, nullptr);
  std::erase_if(colliders, [&](const auto& r) { return r.get() == rec; });
}

void PhysicsImpl::ErasePairs(const ColliderRecord& rec) { pairs.EraseCollider(rec.serial); }

void PhysicsImpl::Detach(ColliderRecord& rec) {
  if (rec.object) {
    if (rec.rayEntry >= 0) rayStatics.Remove(rec.rayEntry);
    rec.rayEntry = -1;
    // The world must let go of the object before it is destroyed on the next line.
    world.removeCollisionObject(rec.object.get());
    rec.object.reset();
    EraseFrom(ownObjects, &rec);
    if (rec.body) EraseFrom(rec.body->triggers, &rec);
  } else if (rec.childIndex >= 0 && rec.body) {
    // Bullet fills the hole with the last child; the mirror list does the same.
    BodyRecord& b = *rec.body;
    size_t i = size_t(rec.childIndex);
    b.compound->removeChildShapeByIndex(int(i));
    // With solids A, B and C, removing A puts C in slot 0 and sets its childIndex to 0. Every
    // index must match the compound's child order, or contacts would be credited to the wrong
    // collider.
    b.solids[i] = b.solids.back();
    b.solids[i]->childIndex = int(i);
    b.solids.pop_back();
    b.shapeDirty = true;
  }
  // Comes last, because when the removed collider was itself the last child, the swap above has
  // just written its old index back.
  rec.childIndex = -1;
}

void PhysicsImpl::Attach(ColliderRecord& rec) {
  Collider& c = *rec.collider;
  bool onBody = rec.body != nullptr;
  rec.shape = MakeShape(rec, onBody && !rec.trigger);
  rec.shapeDirty = false;
  if (!rec.shape) return;  // an empty mesh: nothing to collide with
  rec.shape->setUserPointer(&rec);
  Transform& t = c.transform();
  if (onBody && !rec.trigger) {
    BodyRecord& b = *rec.body;
    btTransform bodyObject = ObjectPose(b.rigidbody->transform());
    // The pose relative to the body is taken here and kept until the collider is attached again.
    rec.localPose = bodyObject.inverse() * ColliderWorldPose(c);
    rec.childIndex = int(b.solids.size());
    b.solids.push_back(&rec);
    // Compound children are placed relative to the centre of mass. This uses the present centre;
    // RebuildBody repositions every child once the new one is known.
    b.compound->addChildShape(Offset(-b.centerOfMass) * rec.localPose, rec.shape.get());
    b.shapeDirty = true;
  } else {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(rec.shape.get());
    object->setWorldTransform(ColliderWorldPose(c));
    object->setUserPointer(&rec);
    object->setUserIndex(kOwnerCollider);
    object->setFriction(c.friction());
    object->setRestitution(c.bounciness());
    // A trigger still gets contact points, which GatherPairs reads, but pushes nothing.
    int flags = rec.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    int group;
    if (onBody) {
      // A trigger riding on a body: a kinematic object that follows its transform.
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      group = kGroupBodyTrigger;
      object->setCollisionFlags(flags);
      object->forceActivationState(DISABLE_DEACTIVATION);
      rec.body->triggers.push_back(&rec);
    } else {
      // Static objects sleep: pairs of a static and a sleeping body are not re-tested.
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      group = rec.trigger ? kGroupStaticTrigger : kGroupStatic;
      object->setCollisionFlags(flags);
      object->forceActivationState(ISLAND_SLEEPING);
    }
    // Flags and activation state are set before joining, since MovingBodiesWorld relies on statics
    // being asleep from the moment they join.
    world.addCollisionObject(object.get(), group, -1);
    rec.object = std::move(object);
    rec.ownOrder = nextOwnOrder++;
    ownObjects.push_back(&rec);
    // Static triggers enter the rays' grid as well; a ray's filter can turn them down. Triggers on
    // a body stay out, as ClosestRay visits them through their body.
    if (!onBody) PlaceForRays(rec);
    // Puts later moves of this transform on the list that SyncPoses takes, which is how the object
    // follows it.
    EngineCore::WatchMoves(t);
  }
  t.localToWorldMatrix();  // clean, so later moves of any ancestor raise the version we keep
  rec.poseVersion = t.poseVersion();
}

void PhysicsImpl::Resolve(ColliderRecord& rec) {
  rec.needsResolve = false;
  BodyRecord* owner = FindOwner(*rec.collider);
  bool trigger = rec.collider->isTrigger();
  // Same owner, same trigger flag and actually placed. A new collider or one whose body was
  // removed is not placed and so is always attached.
  bool sameHome = owner == rec.body && trigger == rec.trigger && rec.placed();
  if (sameHome && !rec.shapeDirty) return;
  Detach(rec);
  // With the same home and a new shape the pairs stay, so resizing a collider that is touching
  // something does not start its contacts over.
  if (!sameHome) ErasePairs(rec);  // a new home is a new start for its contacts
  rec.body = owner;
  rec.trigger = trigger;
  Attach(rec);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Sync and step

void PhysicsImpl::Sync() {
  // Structure comes first: the pose pass uses each body's centre of mass and the collision objects
  // that this call settles.
  SyncStructure();
  SyncPoses();
}

void PhysicsImpl::SyncStructure() {
  if (structureDirty) {
    // A body that came or went can change the owner of any collider below it, so all are checked;
    // Resolve returns early for those whose home and shape are unchanged.
    for (auto& c : colliders) c->needsResolve = true;
    structureDirty = false;
    anyColliderDirty = true;
  }
  if (anyColliderDirty) {
    anyColliderDirty = false;
    for (size_t i = 0; i < colliders.size(); ++i)
      if (colliders[i]->needsResolve || colliders[i]->shapeDirty) Resolve(*colliders[i]);
  }
  // After the colliders, because attaching and detaching mark bodies dirty. However many of its
  // colliders changed, a body is rebuilt once.
  for (auto& b : bodies)
    if (b->shapeDirty) RebuildBody(*b);
}

void PhysicsImpl::SyncPoses() {
  for (auto& b : bodies) {
    Transform& t = b->rigidbody->transform();
    bool moved = t.poseVersion() != b->poseVersion;
    // A pending move target takes precedence over a changed transform, and it is used once. For a
    // body that is not kinematic it is a jump.
    if (b->hasMoveTarget) {
      btTransform target = ToBt(b->moveTargetPosition, b->moveTargetRotation);
      b->hasMoveTarget = false;
      if (b->kinematicApplied) {
        b->motion->target = target * Offset(b->centerOfMass);  // swept: Bullet derives the velocity
        b->writeBackTarget = true;
      } else {
        Teleport(*b, target);
      }
    } else if (moved) {
      // Game code placed the object: the body jumps there (no sweep, no velocity from the jump).
      Teleport(*b, ObjectPose(t));
    }
    // The version is read after the matrix is brought up to date, so that this move is not seen
    // again at the next sync.
    if (moved) {
      t.localToWorldMatrix();
      b->poseVersion = t.poseVersion();
    }
  }
  // Colliders with their own object follow their transforms: only those listed as moved since the
  // last sync are looked at, in the order they joined, so a lot of props costs nothing per step.
  EngineCore::TakeMoved(movedTransforms);
  movedOwn.clear();
  for (Transform* t : movedTransforms)
    for (const auto& component : t->gameObject()->components())
      if (auto* collider = dynamic_cast<Collider*>(component.get()))
        if (ColliderRecord* c = PhysicsAccess::Record(*collider); c && c->object) movedOwn.push_back(c);
  // Sorting by join order makes the updates independent of the order in which the transforms were
  // listed as moved, so equal input gives equal steps.
  std::sort(movedOwn.begin(), movedOwn.end(), [](const ColliderRecord* a, const ColliderRecord* b) { return a->ownOrder < b->ownOrder; });
  rescaled.clear();
  for (ColliderRecord* c : movedOwn) {
    Transform& t = c->collider->transform();
    if (t.poseVersion() == c->poseVersion) continue;
    // A new scale cannot be applied by moving the object, because the scale is built into the
    // shape.
    if (t.lossyScale() != c->scale) {
      rescaled.push_back(c);  // re-made below: that changes this list
      continue;
    }
    c->object->setWorldTransform(ColliderWorldPose(*c->collider));
    world.updateSingleAabb(c->object.get());
    // Triggers on a body are not in the rays' grid, and with no contact response they hold nothing
    // up that would need waking.
    if (!c->body) {
      PlaceForRays(*c);
      WakeBodiesNear(*c->object);
    }
    t.localToWorldMatrix();
    c->poseVersion = t.poseVersion();
  }
  for (ColliderRecord* c : rescaled) {
    // Owner and trigger flag are usually unchanged here, so without this flag Resolve would return
    // before making the new shape.
    c->shapeDirty = true;
    Resolve(*c);  // new scale, new shape; the pairs stay
    if (c->object && !c->body) WakeBodiesNear(*c->object);
  }
}

// A static collider's bounds in the rays' grid, as its object stands now.
void PhysicsImpl::PlaceForRays(ColliderRecord& rec) {
  btVector3 lo, hi;
  rec.object->getCollisionShape()->getAabb(rec.object->getWorldTransform(), lo, hi);
  // The first call adds an entry and keeps its id; later calls move that same entry until Detach
  // removes it.
  if (rec.rayEntry < 0) {
    rec.rayEntry = rayStatics.Add(rec.object.get(), FromBt(lo), FromBt(hi));
  } else {
    rayStatics.Move(rec.rayEntry, FromBt(lo), FromBt(hi));
  }
}

// Bullet does not wake bodies when a static object moves under them (a lift, a raised ramp).
void PhysicsImpl::WakeBodiesNear(const btCollisionObject& object) {
  struct Wake : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == kOwnerBody) o->activate(true);
      return true;
    }
  } wake;
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  // Reaches 5 cm past the bounds, so a body resting on the surface with a small gap is woken too:
  // bounds from y = 0 to 1 are searched from -0.05 to 1.05.
  btVector3 margin(0.05f, 0.05f, 0.05f);
  broadphase.aabbTest(lo - margin, hi + margin, wake);
}

// Taken before the solver changes anything, so that GatherPairs can report the speed of the impact
// and not what is left after it.
void PhysicsImpl::SnapshotVelocities() {
  for (auto& b : bodies) {
    b->preLinear = b->body->getLinearVelocity();
    b->preAngular = b->body->getAngularVelocity();
  }
}

void PhysicsImpl::WriteBack() {
  for (auto& b : bodies) {
    btRigidBody& body = *b->body;
    if (b->kinematicApplied) {
      // For a kinematic body the transform is the source of the pose, and it is written solely
      // after a move target was applied.
      if (!b->writeBackTarget) continue;
      b->writeBackTarget = false;
    } else if (!body.isActive()) {
      continue;
    }
    // Bullet's pose is that of the centre of mass; shifting back gives the object's own pose.
    btTransform object = body.getWorldTransform() * Offset(-b->centerOfMass);
    Transform& t = b->rigidbody->transform();
    t.SetPositionAndRotation(FromBt(object.getOrigin()), FromBt(object.getRotation()));
    t.localToWorldMatrix();
    // Recording the version after our own write keeps the next SyncPoses from taking it for a move
    // by game code and teleporting the body.
    b->poseVersion = t.poseVersion();
  }
}

void PhysicsWorld::FixedStep(float dt) {
  PhysicsImpl& s = *impl_;
  assert(!s.stepping && "the physics world stepped from inside its own step (a contact hook cannot step it)");
  ScopedFlag lock(s.stepping);
  // Game changes must reach Bullet before velocities are recorded and actions push, as both work
  // on the synced bodies.
  s.Sync();
  s.SnapshotVelocities();
  // Actions (vehicles) push their bodies before Bullet integrates, so that a car resting on its
  // springs reads as resting: Bullet's own action pass runs after integration.
  for (size_t i = 0; i < s.bodies.size(); ++i)
    for (size_t j = 0; j < s.bodies[i]->actions.size(); ++j) s.bodies[i]->actions[j]->updateAction(&s.world, dt);
  // With zero substeps allowed Bullet takes one step of exactly dt, with no splitting and no
  // interpolation.
  s.world.stepSimulation(dt, 0, dt);
  // Poses are written before events are delivered, so callbacks see objects where this step left
  // them. The count rises last: during a callback stepCount() still gives the steps completed
  // earlier.
  s.WriteBack();
  s.GatherPairs();
  s.Deliver();
  ++s.steps;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Rays

namespace {

// Ray against a box in its own frame (slab test); a ray starting inside hits at once.
bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to,
            btScalar maxFraction, btScalar* fraction, btVector3* normal) {
  btTransform inv = pose.inverse();
  btVector3 o = inv(from);
  // The direction is not normalised, so each t below is a fraction of the way from `from` to `to`.
  // For a box of half extent 1 at the origin and a ray from x = -3 to x = 1, t1 = 2/4 = 0.5 and t2
  // = 4/4 = 1: it enters at 0.5 with normal -X.
  btVector3 d = inv.getBasis() * (to - from);
  btScalar tmin = 0, tmax = maxFraction;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: the ray either stays between them for its whole length or
    // misses the box. It also avoids the division by almost zero below.
    if (std::abs(d[i]) < 1e-9f) {
      if (std::abs(o[i]) > half[i]) return false;
      continue;
    }
    btScalar inv_d = 1 / d[i];
    btScalar t1 = (-half[i] - o[i]) * inv_d;
    btScalar t2 = (half[i] - o[i]) * inv_d;
    btScalar s = -1;
    // The ray runs towards negative on this axis, so it enters by the positive face and the normal
    // flips to match.
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      side = s;
    }
    tmax = std::min(tmax, t2);
    // The ray leaves one slab before entering another, or enters beyond maxFraction: no hit.
    if (tmin > tmax) return false;
  }
  *fraction = tmin;
  btVector3 n(0, 0, 0);
  // No entry face was found when the ray starts inside. The fraction is then 0 and the normal
  // points back along the ray.
  if (axis >= 0) {
    n[axis] = side;
    *normal = pose.getBasis() * n;
  } else {
    *normal = -(to - from).normalized();
  }
  return true;
}

struct BulletRayResult : btCollisionWorld::RayResultCallback {
  btVector3 normal{0, 1, 0};
  int childIndex = -1;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // For a compound this field carries the child index, which ColliderOf can map to a collider;
    // for a triangle mesh it is the triangle.
    childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Returning the hit's fraction makes Bullet cut the ray there, so later callbacks bring nearer
    // hits.
    return r.m_hitFraction;
  }
};

struct RayWalker : btBroadphaseRayCallback {
  btVector3 from, to;
  PhysicsWorld::RayFilter accept;
  const void* context;
  PhysicsWorld::RayHit best;
  btVector3 bestNormal{0, 1, 0};

  RayWalker(const btVector3& f, const btVector3& t, PhysicsWorld::RayFilter a, const void* c)
      : from(f), to(t), accept(a), context(c) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a huge reciprocal in place of a division by zero, as Bullet's
      // bounding box test expects.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The ray's length in metres, because the direction used by the box test is normalised;
    // fractions appear only in the exact tests.
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    return Process(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }

  // A moving object is a candidate where the broadphase would make it one: when the ray meets its
  // broadphase volume (which may lag behind a body placed since the last step).
  void ProcessIfMet(const btCollisionObject* o) {
    // The cast relies on the world's broadphase being the btDbvtBroadphase that PhysicsImpl
    // creates.
    auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return;
    btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
    btScalar tmin = 1;
    if (btRayAabb2(from, m_rayDirectionInverse, m_signs, bounds, tmin, 0, m_lambda_max)) Process(o);
  }

  bool Process(const btCollisionObject* o) {
    // A hit at fraction 0 cannot be beaten, so the remaining objects need no test.
    if (best.fraction <= 0) return false;
    if (o->getUserIndex() == kOwnerNone || (accept && !accept(o, context))) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    // Boxes take the direct slab test, at their full size with the margin; other shapes go through
    // Bullet. In both cases a hit must be strictly nearer to replace the best one, so of equal
    // hits the first stays.
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      btScalar f;
      btVector3 n;
      if (RayBox(o->getWorldTransform(), static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), from, to,
                 best.fraction, &f, &n) &&
          f < best.fraction) {
        best = {o, -1, float(f), {}, {}};
        bestNormal = n;
      }
      return true;
    }
    BulletRayResult r;
    // Starting from the best hit so far lets Bullet discard anything farther away early.
    r.m_closestHitFraction = best.fraction;
    const btTransform fromT(btMatrix3x3::getIdentity(), from), toT(btMatrix3x3::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), shape, o->getWorldTransform(), r);
    if (r.hasHit() && r.m_closestHitFraction < best.fraction) {
      best = {o, r.childIndex, float(r.m_closestHitFraction), {}, {}};
      bestNormal = r.normal;
    }
    return true;
  }
};

}  // namespace

bool PhysicsWorld::ClosestRay(Vec3 from, Vec3 to, RayFilter accept, const void* context, RayHit* hit) {
  // The ray sees Bullet's objects as they stand and does not sync first, so a move made since the
  // last sync shows up only after Sync() has run.
  RayWalker walker(ToBt(from), ToBt(to), accept, context);
  PhysicsImpl& s = *impl_;
  // Static colliders from their grid; the few moving objects (bodies and the triggers they carry)
  // one by one. Both find what the broadphase's ray walk would: the nearest hit wins.
  s.rayStatics.Query(from, to, [&](const void* o) { walker.Process(static_cast<const btCollisionObject*>(o)); });
  for (const auto& b : s.bodies) {
    walker.ProcessIfMet(b->body.get());
    for (const ColliderRecord* t : b->triggers)
      if (t->object) walker.ProcessIfMet(t->object.get());
  }
  if (!walker.best.object) return false;
  // `hit` may be null when the caller wants just a yes or no, and it is not written on a miss. The
  // point is found by fraction: from y = 10 down to 0, a fraction of 0.25 gives y = 7.5.
  if (hit) {
    *hit = walker.best;
    hit->point = from + (to - from) * walker.best.fraction;
    hit->normal = glm::normalize(FromBt(walker.bestNormal));
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Contact pairs and events

namespace {

bool IsDynamic(const ColliderRecord* c) { return c->body && !c->body->kinematicApplied; }

btVector3 PointVelocity(const ColliderRecord* c, const btVector3& point) {
  if (!c->body) return {0, 0, 0};
  const BodyRecord& b = *c->body;
  // Linear velocity plus spin times arm, from the snapshot taken before the solver: a body
  // spinning at 2 rad/s about Z moves a point 1 m along X at 2 m/s along Y.
  return b.preLinear + b.preAngular.cross(point - b.body->getCenterOfMassPosition());
}

}  // namespace

void PhysicsImpl::GatherPairs() {
  seen.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    // Bullet keeps a manifold while two bounding boxes overlap, even when the shapes do not touch.
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Colliders are looked up for each point, because the points of one manifold may belong to
    // different children of a compound.
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ColliderRecord* c0 = ColliderOf(o0, p.m_index0);
      ColliderRecord* c1 = ColliderOf(o1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Ordering by serial gives a pair the same key whichever way round Bullet holds the two
      // objects.
      bool swap = c0->serial > c1->serial;
      ColliderRecord* a = swap ? c1 : c0;
      ColliderRecord* b = swap ? c0 : c1;
      PairKey key{a->serial, b->serial};
      // Two limits keep a contact from flickering: at a distance of 4 mm a new pair is not
      // counted, but one that was already touching goes on.
      if (p.getDistance() > kTouchSlop && !pairs.Touching(key)) continue;
      TrackedPair pair;
      pair.key = key;
      pair.a = a->handle;
      pair.b = b->handle;
      if (a->body) pair.bodyA = a->body->handle;
      if (b->body) pair.bodyB = b->body->handle;
      pair.trigger = a->trigger || b->trigger;
      // Triggers qualify whatever they meet; between solids at least one must be on a body that is
      // not kinematic.
      pair.qualifies = pair.trigger || IsDynamic(a) || IsDynamic(b);
      btVector3 point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
      // Bullet's normal points from its second object to its first, so it turns round when the two
      // were swapped.
      btVector3 normalOnB = swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB;  // from b towards a
      pair.point = FromBt(point);
      pair.normalOnB = FromBt(normalOnB);
      pair.relativeSpeed = float((PointVelocity(a, point) - PointVelocity(b, point)).length());
      seen.push_back(pair);
    }
  }
  // The result holds ends as well as beginnings of contacts, as Deliver handles both. It is
  // copied, since callbacks may alter the pair tracker before delivery is over.
  const auto& began = pairs.Step(seen);
  events.assign(began.begin(), began.end());
}

namespace {

// Calls `call` on every component that is on, of the collider's object and of its body's object.
template <class Call>
void ForRecipients(Collider* self, Rigidbody* body, const char* hook, Call&& call) {
  ObjectHandle objects[2] = {self->gameObject(), body ? body->gameObject() : nullptr};
  // A collider on the body's own object would otherwise have its hooks called twice.
  if (objects[1] == objects[0]) objects[1] = nullptr;
  for (ObjectHandle& h : objects) {
    for (size_t i = 0;; ++i) {
      // The object and the component count are read anew each round, because a hook may destroy
      // the object or change its component list.
      GameObject* o = h.get();
      if (!o || i >= o->components().size()) break;
      Component* c = o->components()[i].get();
      if (!EngineCore::IsOn(c)) continue;
      EngineCore::Guard(c, hook, [&] { call(*c); });
    }
  }
}

}  // namespace

void PhysicsImpl::Deliver() {
  if (events.empty()) return;
  // Callbacks may add, remove or move colliders: deliver from a copy, read nothing of Bullet.
  std::vector<ContactPairs::Event> batch;
  batch.swap(events);
  for (const ContactPairs::Event& e : batch) {
    Collider* a = e.pair.a.get();
    Collider* b = e.pair.b.get();
    // An earlier callback in the batch may have destroyed either collider; the event is then
    // dropped for both sides. A missing body just means that the collider's own object is the sole
    // recipient.
    if (!a || !b) continue;
    Rigidbody* ba = e.pair.bodyA.get();
    Rigidbody* bb = e.pair.bodyB.get();
    switch (e.kind) {
      case ContactPairs::EventKind::CollisionEnter: {
        // Each side is told about the other, with the normal pointing towards itself: normalOnB
        // runs from b to a, so b's copy is negated.
        Collision seenByA{b->gameObject(), b, bb, e.pair.point, e.pair.normalOnB, e.pair.relativeSpeed};
        Collision seenByB{a->gameObject(), a, ba, e.pair.point, -e.pair.normalOnB, e.pair.relativeSpeed};
        ForRecipients(a, ba, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(seenByA); });
        ForRecipients(b, bb, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(seenByB); });
        break;
      }
      case ContactPairs::EventKind::TriggerEnter:
        ForRecipients(a, ba, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*b); });
        ForRecipients(b, bb, "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*a); });
        break;
      case ContactPairs::EventKind::TriggerExit:
        ForRecipients(a, ba, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*b); });
        ForRecipients(b, bb, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*a); });
        break;
    }
  }
  batch.clear();
  // The emptied buffer goes back for the next step, unless new events were stored meanwhile, which
  // must not be lost.
  if (events.empty()) events.swap(batch);  // keep the capacity
}

}  // namespace engine
