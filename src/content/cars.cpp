// The car table and the template builder.
#include "content/cars.h"

#include <array>

#include "platform/physics.h"
#include "platform/vehicle.h"

namespace {

// Small city cars to a long van: bigger cars are heavier, steer less sharply and are slower to
// speed up; all stay at parking-game speeds.
// clang-format off
const std::array<CarSpec, kCarCount> kCars = {{
    //  name        len   width height wbase  track radius mass   vmax  torque rev  steer grip front
    {"Hatchback", 3.9f, 1.75f, 1.45f, 2.50f, 1.50f, 0.31f, 1100, 45, 60, 18, 40, 1.6f, true},
    {"Sedan", 4.6f, 1.80f, 1.45f, 2.75f, 1.55f, 0.33f, 1350, 48, 62, 18, 37, 1.6f, false},
    {"Coupe", 4.4f, 1.85f, 1.30f, 2.65f, 1.58f, 0.34f, 1300, 55, 70, 20, 36, 1.7f, false},
    {"SUV", 4.8f, 1.95f, 1.75f, 2.85f, 1.65f, 0.38f, 1900, 42, 72, 16, 35, 1.6f, false},
    {"Pickup", 5.3f, 2.00f, 1.80f, 3.20f, 1.70f, 0.39f, 2100, 40, 78, 16, 33, 1.5f, false},
    {"Van", 5.0f, 2.00f, 2.00f, 3.00f, 1.70f, 0.36f, 2000, 40, 74, 15, 34, 1.5f, true},
    {"Mini", 3.4f, 1.62f, 1.50f, 2.20f, 1.40f, 0.29f, 900, 44, 50, 18, 42, 1.6f, true},
}};
// clang-format on

engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vec3 localPosition,
                          const char* tag = nullptr) {
  auto* o = engine::GameObject::Create(name, &parent->transform());
  o->transform().SetLocalPosition(localPosition);
  if (tag) o->SetTag(tag);
  return o;
}

}  // namespace

const CarSpec& CarSpecFor(int carNumber) {
  return kCars[size_t(carNumber >= 0 && carNumber < kCarCount ? carNumber : 0)];
}

engine::GameObject* BuildCarTemplate(int carNumber) {
  const CarSpec& dims = CarSpecFor(carNumber);
  auto* car = engine::GameObject::CreateTemplate(
      "Car" + std::to_string(carNumber >= 0 && carNumber < kCarCount ? carNumber : 0));

  // One box from just under the axles to the roof; its bottom clears kerbs and speed bumps.
  float clearance = dims.wheelRadius * 0.55f;
  auto* body = Child(car, "Body", {0, 0, 0}, "Player");
  auto* box = body->AddComponent<engine::BoxCollider>();
  box->SetSize({dims.width, dims.height - clearance, dims.length});
  box->SetCenter({0, clearance + (dims.height - clearance) / 2, 0});
  box->SetFriction(0.4f);

  Child(car, "pivot", {0, dims.height * 0.7f, 0}, "pivot");

  auto* rb = car->AddComponent<engine::Rigidbody>();
  rb->SetMass(dims.mass);
  rb->SetDrag(0.05f);
  rb->SetAngularDrag(0.5f);
  // Low centre of mass (about axle height): with the small roll influence the car cannot tip.
  rb->SetCenterOfMass({0, dims.wheelRadius * 0.9f, 0});
  rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);

  auto* controller = car->AddComponent<CarController>();
  controller->maxspeed = dims.maxspeed;
  controller->maxEngineTorque = dims.maxEngineTorque;
  controller->maxReverseSpeed = dims.maxReverseSpeed;
  controller->maxSteerAngle = dims.maxSteerAngle;
  controller->tyreGrip = dims.tyreGrip;
  // About 3 m/s² at full throttle with the car's own torque: brisk for parking, never wild.
  controller->finalDriveRatio = 3.0f * dims.mass * dims.wheelRadius / dims.maxEngineTorque;
  float halfBase = dims.wheelbase / 2, halfTrack = dims.track / 2, r = dims.wheelRadius;
  struct WheelPlace {
    const char* name;
    float x, z;
    bool front;
  };
  const WheelPlace places[] = {{"WheelFL", -halfTrack, halfBase, true},
                               {"WheelFR", halfTrack, halfBase, true},
                               {"WheelRL", -halfTrack, -halfBase, false},
                               {"WheelRR", halfTrack, -halfBase, false}};
  for (const WheelPlace& p : places) {
    auto* wheel = Child(car, p.name, {p.x, r, p.z});
    controller->AddWheel(&wheel->transform(), r, p.front, p.front == dims.frontDrive);
  }

  float rearZ = -dims.length / 2 + 0.05f;
  float lightY = dims.height * 0.6f;
  Child(car, "BrakeLightL", {-dims.width / 2 + 0.2f, lightY, rearZ});
  Child(car, "BrakeLightR", {dims.width / 2 - 0.2f, lightY, rearZ});
  Child(car, "ReverseLight", {0, lightY - 0.1f, rearZ})->SetActive(false);
  return car;
}

std::vector<engine::GameObject*> BuildCarTemplates() {
  std::vector<engine::GameObject*> cars;
  for (int i = 0; i < kCarCount; ++i) cars.push_back(BuildCarTemplate(i));
  return cars;
}
