// Rigid bodies, colliders, contacts and ray casts: what the game may use of the physics world.
//
// A collider belongs to the Rigidbody on its own object or on its nearest parent (found when the
// collider or a body joins or leaves the world); colliders without a body are static. A body's
// colliders form one compound shape. Static colliders and kinematic bodies follow their
// transforms; dynamic bodies write their pose to their transform after each fixed step.
//
// Contacts are produced fresh by every 0.02 s step and delivered right after it, never while the
// solver runs: OnCollisionEnter for each collider pair that began touching (at least one side a
// dynamic body), OnTriggerEnter / OnTriggerExit for pairs with a trigger (at least one side on a
// body, kinematic or not). Each event reaches the components of both colliders' objects and of the
// objects holding their bodies (once per object), only to components that are enabled on active
// objects. A pair ends after 0.1 s without contact (so a car resting against a prop touches it
// once); a collider that is disabled, hidden or destroyed leaves the world at once and drops out of
// its pairs without an exit event. Events between the same two colliders are one pair however many
// points they touch at; a body with several colliders can report one event per collider.
//
// Units: metres, kilograms, seconds; angles in degrees where Euler angles appear.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Rigidbody;
class GameObject;
struct BodyRecord;      // physics backend state, runtime only
struct ColliderRecord;  // physics backend state, runtime only
struct PhysicsAccess;   // the backend's way in to the fields below

namespace detail {
// A backend pointer that copies of a component do not inherit (a copy joins the world on its own).
template <class T>
class BackendLink {
 public:
  BackendLink() = default;
  BackendLink(const BackendLink&) {}
  BackendLink& operator=(const BackendLink&) { return *this; }
  T* get() const { return ptr_; }
  void set(T* p) { ptr_ = p; }

 private:
  T* ptr_ = nullptr;
};
}  // namespace detail

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// Axes a body may not move along or turn about. Combine with |.
enum class RigidbodyConstraints : unsigned {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(unsigned(a) | unsigned(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(unsigned(a) & unsigned(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (set & flags) != RigidbodyConstraints::None;
}

enum class ForceMode {
  Force,           // newtons, over the next step
  Acceleration,    // m/s², over the next step, whatever the mass
  Impulse,         // N·s, at once
  VelocityChange,  // m/s, at once, whatever the mass
};

// A body simulated by the physics world. Setters work at any time, before or after the body joins
// the world; switching to kinematic stops the body where it is (its velocities become zero).
class Rigidbody : public ComponentOf<Rigidbody> {
 public:
  float mass() const { return mass_; }
  void SetMass(float kilograms);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Linear and angular drag, per second (0: none).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  CollisionDetectionMode collisionDetectionMode() const { return detectionMode_; }
  // Continuous modes sweep fast bodies so they do not tunnel through thin colliders.
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  // Centre of mass in the object's local frame. Until set it is the volume-weighted centre of the
  // body's colliders.
  Vec3 centerOfMass() const;
  void SetCenterOfMass(Vec3 local);
  void ResetCenterOfMass();

  // World-space velocities (m/s, rad/s). Setting them on a kinematic body has no effect.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  // Velocity of a world point fixed to the body.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  // Forces act during the next fixed step only (call them from FixedUpdate to keep them up).
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // The body's pose as the physics world holds it (the object's pose until it joins a world).
  Vec3 position() const;
  Quat rotation() const;
  // Kinematic bodies move there during the next step, pushing dynamic bodies on their way; a
  // dynamic body is moved there at once (a teleport that keeps its velocity).
  void MovePosition(Vec3 worldPosition);
  void MoveRotation(Quat worldRotation);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // Engine hooks: the body joins the world while the component is on.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsAccess;
  void Push();  // sends changed settings to the backend
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  CollisionDetectionMode detectionMode_ = CollisionDetectionMode::Discrete;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  bool customCenterOfMass_ = false;
  Vec3 centerOfMass_{0, 0, 0};
  // Values kept while the body is outside a world.
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  detail::BackendLink<BodyRecord> record_;
};

enum class ColliderKind { Box, Sphere, Capsule, Cylinder, Mesh };

// Base of every collider. Shapes scale with their object's world scale; sizes below are before scale.
class Collider : public Component {
 public:
  virtual ColliderKind kind() const = 0;

  // Triggers report overlaps instead of pushing bodies apart.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Friction coefficient (0..1 or so) and bounciness (0..1) used against other colliders.
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // The body this collider moves with, or null when it is static.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  Collider(const Collider&) = default;
  // Subclasses call this after changing their shape.
  void ShapeChanged();

 private:
  friend struct PhysicsAccess;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  detail::BackendLink<ColliderRecord> record_;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  ColliderKind kind() const override { return ColliderKind::Box; }
  // Centre in the object's local frame; full size along each local axis.
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);
  Vec3 size() const { return size_; }
  void SetSize(Vec3 s);

 private:
  Vec3 center_{0, 0, 0};
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
 public:
  ColliderKind kind() const override { return ColliderKind::Sphere; }
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);
  float radius() const { return radius_; }
  void SetRadius(float r);

 private:
  Vec3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

// Capsules and cylinders: a round shape along one local axis (0 = X, 1 = Y, 2 = Z).
class AxialCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  // Full length along the axis (a capsule's includes both caps, at least twice the radius).
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int axis);

 protected:
  explicit AxialCollider(float height) : height_(height) {}

 private:
  Vec3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_;
  int direction_ = 1;
};

class CapsuleCollider : public ComponentOf<CapsuleCollider, AxialCollider> {
 public:
  CapsuleCollider() : ComponentOf(2.0f) {}
  ColliderKind kind() const override { return ColliderKind::Capsule; }
};

class CylinderCollider : public ComponentOf<CylinderCollider, AxialCollider> {
 public:
  CylinderCollider() : ComponentOf(1.0f) {}
  ColliderKind kind() const override { return ColliderKind::Cylinder; }
};

// Triangles in the object's local frame, shared (not copied) by copies of the collider.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// Ground pieces and other static geometry. On a body the mesh acts as its convex hull.
class MeshCollider : public ComponentOf<MeshCollider, Collider> {
 public:
  ColliderKind kind() const override { return ColliderKind::Mesh; }
  // Index triples outside the vertex list are dropped with a warning.
  void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  // Convex: the hull of the vertices (required for moving bodies, where it is always used).
  bool convex() const { return convex_; }
  void SetConvex(bool convex);

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
  bool convex_ = false;
};

// A contact handed to OnCollisionEnter, seen from the receiving side. Pointers are valid for the
// duration of the call only (keep Handles, not these).
struct Collision {
  GameObject* gameObject = nullptr;  // the other collider's object (its tag tells what was hit)
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, or null for a static collider
  Vec3 point{0, 0, 0};               // a world contact point
  Vec3 normal{0, 0, 0};              // unit, pointing from the other collider towards the receiver
  float relativeSpeed = 0;           // speed of the two surfaces against each other at the point, before the step, m/s
};

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject() const;
};

enum class QueryTriggers { Ignore, Collide };

struct Physics {
  // Closest collider hit by the ray within maxDistance; `direction` need not be unit length.
  // False (and no hit) without a physics world.
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
                      QueryTriggers triggers = QueryTriggers::Ignore);
  // The same, passing through the colliders of `ignore` (a ray cast from inside a car's own body).
  static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, QueryTriggers triggers,
                      const Rigidbody* ignore);
  // World gravity, m/s²; (0, -9.81, 0) by default. Kept across worlds.
  static Vec3 gravity();
  static void SetGravity(Vec3 g);
};

}  // namespace engine
