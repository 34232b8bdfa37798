// The car table and the template builder.
#include "content/cars.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "platform/physics.h"
#include "platform/vehicle.h"

namespace {

// The pedal's curve (see CarController::throttleResponse): 0.3 gives about half the pull, 0.6
// about three quarters.
constexpr float kThrottleResponse = 0.6f;

// Small city cars to a long van: bigger cars are heavier, steer less sharply and are slower to
// speed up (the mini and the hatchback nimble, the van heavy); all stay at parking-game speeds.
// clang-format off
const std::array<CarSpec, kCarCount> kCars = {{
    //  name        len   width height wbase  track radius mass   vmax  torque rev  steer grip front  accel
    {"Hatchback", 3.9f, 1.75f, 1.45f, 2.50f, 1.50f, 0.31f, 1100, 45, 60, 18, 40, 1.6f, true,  4.2f},
    {"Sedan", 4.6f, 1.80f, 1.45f, 2.75f, 1.55f, 0.33f, 1350, 48, 62, 18, 37, 1.6f, false,     3.8f},
    {"Coupe", 4.4f, 1.85f, 1.30f, 2.65f, 1.58f, 0.34f, 1300, 55, 70, 20, 36, 1.7f, false,     4.4f},
    {"SUV", 4.8f, 1.95f, 1.75f, 2.85f, 1.65f, 0.38f, 1900, 42, 72, 16, 35, 1.6f, false,       3.2f},
    {"Pickup", 5.3f, 2.00f, 1.80f, 3.20f, 1.70f, 0.39f, 2100, 40, 78, 16, 33, 1.5f, false,    3.0f},
    {"Van", 5.0f, 2.00f, 2.00f, 3.00f, 1.70f, 0.36f, 2000, 40, 74, 15, 34, 1.5f, true,        2.8f},
    {"Mini", 3.4f, 1.62f, 1.50f, 2.20f, 1.40f, 0.29f, 900, 44, 50, 18, 42, 1.6f, true,        4.4f},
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

float TurningCircle(const CarSpec& car) {
  // The outer front wheel's circle, out to the body's side.
  return 2 * car.wheelbase / std::sin(glm::radians(car.maxSteerAngle)) + (car.width - car.track);
}

std::string SizeLine(const CarSpec& car) {
  return fmt::format("{:.1f} \u00d7 {:.1f} m \u00b7 turns in {:.1f} m", car.length, car.width, TurningCircle(car));
}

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
  // The car's own launch at full throttle with its own torque: brisk for parking, never wild.
  controller->finalDriveRatio = dims.acceleration * dims.mass * dims.wheelRadius / dims.maxEngineTorque;
  // A car's pedal: the first part of the travel already pulls (a light touch moves the car off).
  controller->throttleResponse = kThrottleResponse;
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
