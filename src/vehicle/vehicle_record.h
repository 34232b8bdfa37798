// Backend state of a CarController: its Bullet raycast vehicle and the raycaster its wheels use.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/vehicle.h"
#include "runtime/physics_world.h"

namespace engine {

// Wheel rays see solid colliders only: never the car itself, never triggers.
class CarRaycaster : public btVehicleRaycaster {
 public:
  CarRaycaster(PhysicsWorld& world, const btRigidBody& chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  PhysicsWorld& world_;
  const btRigidBody& chassis_;
};

struct VehicleRecord {
  unsigned long long worldSerial = 0;
  unsigned long long bodySerial = 0;
  btRigidBody* chassis = nullptr;
  Vec3 centerOfMass{0, 0, 0};
  size_t wheelCount = 0;
  std::unique_ptr<CarRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  float wheelbase = 2.6f;  // metres between the axles
  float track = 1.5f;      // metres between left and right wheels
  float staticCompression = 0.06f;
};

}  // namespace engine
