// Internal records of the physics world, shared by the runtime's physics sources only.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "runtime/contact_pairs.h"
#include "runtime/moving_bodies_world.h"
#include "runtime/physics_world.h"
#include "runtime/static_ray_grid.h"

namespace engine {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform ToBt(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// Broadphase groups: which kinds of objects may ever touch (the overlap filter reads these).
enum PhysicsGroup : int {
  kGroupBody = 1,           // compound of a dynamic or kinematic body
  kGroupStatic = 2,         // solid collider without a body
  kGroupStaticTrigger = 4,  // trigger without a body
  kGroupBodyTrigger = 8,    // trigger moving with a body
};
// Tag of each Bullet collision object's user index, telling what its user pointer is.
enum PhysicsOwnerKind : int { kOwnerNone = 0, kOwnerBody = 1, kOwnerCollider = 2 };

struct BodyRecord;

// The backend's way in to the components' private fields.
struct PhysicsAccess {
  static BodyRecord* Record(const Rigidbody& rb) { return rb.record_.get(); }
  static void SetRecord(Rigidbody& rb, BodyRecord* r) { rb.record_.set(r); }
  static ColliderRecord* Record(const Collider& c) { return c.record_.get(); }
  static void SetRecord(Collider& c, ColliderRecord* r) { c.record_.set(r); }
  static bool HasCustomCenterOfMass(const Rigidbody& rb) { return rb.customCenterOfMass_; }
  static Vec3 CustomCenterOfMass(const Rigidbody& rb) { return rb.centerOfMass_; }
  static Vec3& StoredVelocity(Rigidbody& rb) { return rb.velocity_; }
  static Vec3& StoredAngularVelocity(Rigidbody& rb) { return rb.angularVelocity_; }
};

struct ColliderRecord {
  Collider* collider = nullptr;  // valid while registered: removal happens in OnDisable
  Handle<Collider> handle;
  unsigned long long serial = 0;  // join order: pair keys and event order
  BodyRecord* body = nullptr;     // owner; null for a static collider
  bool trigger = false;
  bool needsResolve = true;
  bool shapeDirty = true;
  std::unique_ptr<btCollisionShape> shape;
  // Meshes: the data Bullet's mesh shape points into.
  std::vector<btVector3> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  // Own collision object: static colliders and triggers (also those moving with a body).
  std::unique_ptr<btCollisionObject> object;
  unsigned long long ownOrder = 0;  // when it joined ownObjects (that list is in this order)
  int rayEntry = -1;                // its id in the rays' grid of static colliders
  int childIndex = -1;  // index in the body's compound for a solid collider of a body
  unsigned long long poseVersion = 0;
  Vec3 scale{1, 1, 1};
  btTransform localPose = btTransform::getIdentity();  // shape pose in its body's object frame
  float volume = 0;
  bool placed() const { return object != nullptr || childIndex >= 0; }
};

class BodyMotionState : public btMotionState {
 public:
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}  // poses are read straight from the body
};

struct BodyRecord {
  Rigidbody* rigidbody = nullptr;
  Handle<Rigidbody> handle;
  unsigned long long serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<BodyMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRecord*> solids;    // compound child i is solids[i]
  std::vector<ColliderRecord*> triggers;  // triggers that move with this body
  std::vector<btActionInterface*> actions;
  bool shapeDirty = true;
  bool kinematicApplied = false;
  bool hasMoveTarget = false;
  bool writeBackTarget = false;  // a kinematic body moved by MovePosition writes its pose back
  Vec3 moveTargetPosition{0, 0, 0};
  Quat moveTargetRotation{1, 0, 0, 0};
  Vec3 centerOfMass{0, 0, 0};  // body frame origin in the object's local frame
  unsigned long long poseVersion = 0;
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
};

// Bullet's default pools hold 4096 manifolds and algorithms (several MiB, all touched at start);
// a level needs a few dozen, and the pools grow past their size when they must.
inline btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

struct PhysicsImpl {
  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  MovingBodiesWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::unique_ptr<btOverlapFilterCallback> filter;

  unsigned long long serial = 0;
  unsigned long long nextSerial = 1;
  unsigned long long steps = 0;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<ColliderRecord*> ownObjects;  // colliders with their own collision object (statics, triggers)
  StaticRayGrid rayStatics;                 // the static ones among them, as rays look them up
  std::vector<ColliderRecord*> rescaled;
  unsigned long long nextOwnOrder = 1;
  std::vector<Transform*> movedTransforms;  // scratch of SyncPoses
  std::vector<ColliderRecord*> movedOwn;
  bool structureDirty = false;
  bool anyColliderDirty = false;

  bool stepping = false;  // the step's lock: a step does not start inside a step
  ContactPairs pairs;
  std::vector<TrackedPair> seen;  // scratch of GatherPairs: this step's touching pairs
  std::vector<ContactPairs::Event> events;  // the step's events, until delivered

  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void ApplyBodySettings(BodyRecord& rec);
  void RebuildBody(BodyRecord& rec);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void Resolve(ColliderRecord& rec);
  void Detach(ColliderRecord& rec);
  void Attach(ColliderRecord& rec);
  void ErasePairs(const ColliderRecord& rec);
  void PlaceForRays(ColliderRecord& rec);
  void Sync();
  void SyncStructure();
  void SyncPoses();
  void WakeBodiesNear(const btCollisionObject& object);
  void SnapshotVelocities();
  void WriteBack();
  void GatherPairs();
  void Deliver();
};

}  // namespace engine
