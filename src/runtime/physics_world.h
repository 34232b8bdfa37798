// The physics world behind platform/physics.h: a Bullet discrete dynamics world stepped once per
// engine fixed step (0.02 s, one substep), the body/collider records that mirror the components,
// transform sync, and the contact and trigger events gathered after each step.
//
// Installing it: whoever makes the Engine makes one world next to it.
//   engine::Engine engine;
//   engine::PhysicsWorld physics(engine);   // adds itself as a system; removes itself when it ends
// Components that are on when the world is made join it at once; without a world, physics
// components keep their settings and log once that nothing simulates them.
//
// Per fixed step: pending joins/leaves are applied, static colliders and kinematic bodies take
// their transforms' poses (only those whose Transform::poseVersion moved), Bullet steps, dynamic
// bodies write their poses back, then the manifolds are read into collider pairs and the events of
// pairs that began or ended are delivered in pair order (by the order colliders joined the world).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics.h"
#include "runtime/engine.h"

class btActionInterface;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btCollisionObject;

namespace engine {

struct PhysicsImpl;

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The installed world, or null.
  static PhysicsWorld* Current();

  void FixedStep(float dt) override;

  // Applies pending joins and leaves and takes moved transforms' poses now (the step does this
  // itself; queries call it so they see objects made since the last step).
  void Sync();

  // -- Counts and figures, for tests and benchmarks.
  size_t bodyCount() const;
  size_t colliderCount() const;
  size_t touchingPairCount() const;
  unsigned long long stepCount() const;

  // -- Backend access for the vehicle package.
  struct BodyAccess {
    btRigidBody* body = nullptr;
    unsigned long long serial = 0;  // changes whenever the Bullet body is made anew
    Vec3 centerOfMass{0, 0, 0};     // body frame origin in the object's local frame
  };
  // False when the Rigidbody is not in this world.
  bool Access(Rigidbody& rigidbody, BodyAccess* access);
  btDiscreteDynamicsWorld& dynamics();
  // An action (a raycast vehicle) stepped with the world while the body is in it, after the poses
  // are synced and before Bullet integrates; it leaves the world with the body. Detach before
  // deleting the action.
  void AttachAction(Rigidbody& rigidbody, btActionInterface* action);
  void DetachAction(btActionInterface* action);
  // The closest hit along from→to among objects `accept` lets through (boxes are tested exactly,
  // other shapes by Bullet). Does not sync: the step and Physics::Raycast do that first.
  struct RayHit {
    const btCollisionObject* object = nullptr;
    int childIndex = -1;  // compound child hit, for bodies
    float fraction = 1;   // along from→to
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
  };
  using RayFilter = bool (*)(const btCollisionObject* object, const void* context);
  bool ClosestRay(Vec3 from, Vec3 to, RayFilter accept, const void* context, RayHit* hit);
  // True when this collision object is part of the given body (its own ray must skip it).
  static bool IsBodyObject(const btCollisionObject* object, const btRigidBody* body);
  // Unique per world made in this process: lets holders of backend pointers tell worlds apart.
  unsigned long long serial() const;

  // -- Component entry points (platform/physics.h calls these).
  void AddBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);
  void BodySettingsChanged(Rigidbody& rigidbody);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void ApplyGravity();

  PhysicsImpl& impl() { return *impl_; }

 private:
  Engine* engine_;
  std::unique_ptr<PhysicsImpl> impl_;
};

}  // namespace engine
