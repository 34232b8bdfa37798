// CarController: the input record turned into engine force, brakes and steering on a Bullet
// raycast vehicle, plus the state the HUD, lights, sound and wheel visuals read.
#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/vehicle.h"
#include "vehicle/vehicle_record.h"

using engine::Vec3;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kHoldSpeed = 0.6f;  // m/s: below this, with no throttle, the car is held still

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Wheel rays

void* engine::CarRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  auto accept = [](const btCollisionObject* o, const void* chassis) {
    return o->hasContactResponse() && !PhysicsWorld::IsBodyObject(o, static_cast<const btRigidBody*>(chassis));
  };
  PhysicsWorld::RayHit hit;
  if (!world_.ClosestRay(FromBt(from), FromBt(to), accept, &chassis_, &hit)) return nullptr;
  result.m_hitPointInWorld = ToBt(hit.point);
  result.m_hitNormalInWorld = ToBt(hit.normal);
  result.m_distFraction = hit.fraction;
  // The vehicle only tests the pointer for null; it treats every ground as fixed.
  return const_cast<btCollisionObject*>(hit.object);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Set-up and lifetime

CarController::~CarController() { ReleaseVehicle(); }

void CarController::AddWheel(engine::Transform* wheelObject, float radius, bool steered, bool driven) {
  CarWheel w;
  w.object = wheelObject;
  w.restPosition = wheelObject ? wheelObject->localPosition() : Vec3(0);
  w.radius = radius;
  w.steered = steered;
  w.driven = driven;
  wheels.push_back(w);
}

void CarController::OnEnable() {}

void CarController::OnDisable() {
  ReleaseVehicle();
  braking_ = false;
}

void CarController::ReleaseVehicle() {
  engine::VehicleRecord* v = vehicle_.get();
  if (!v) return;
  engine::PhysicsWorld* w = engine::PhysicsWorld::Current();
  if (w && w->serial() == v->worldSerial) w->DetachAction(v->vehicle.get());
  delete v;
  vehicle_.set(nullptr);
}

// (Re)builds the Bullet vehicle whenever the body behind the Rigidbody was made anew.
bool CarController::EnsureVehicle() {
  engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  auto* rb = GetComponent<engine::Rigidbody>();
  engine::PhysicsWorld::BodyAccess access;
  if (!world || !rb || wheels.empty() || !world->Access(*rb, &access)) {
    ReleaseVehicle();
    return false;
  }
  engine::VehicleRecord* v = vehicle_.get();
  if (v && v->worldSerial == world->serial() && v->bodySerial == access.serial &&
      v->centerOfMass == access.centerOfMass && v->wheelCount == wheels.size())
    return true;
  ReleaseVehicle();

  v = new engine::VehicleRecord();
  vehicle_.set(v);
  v->worldSerial = world->serial();
  v->bodySerial = access.serial;
  v->chassis = access.body;
  v->centerOfMass = access.centerOfMass;
  v->wheelCount = wheels.size();
  v->raycaster = std::make_unique<engine::CarRaycaster>(*world, *access.body);
  btRaycastVehicle::btVehicleTuning tuning;
  v->vehicle = std::make_unique<btRaycastVehicle>(tuning, access.body, v->raycaster.get());
  v->vehicle->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z, as our objects

  // Springs per unit of mass: the car settles by g / (n k), and the connection points sit that much
  // higher so that at rest the wheels are where the builder put them.
  float n = float(wheels.size());
  float k = std::max(1.0f, suspensionStiffness);
  v->staticCompression = std::min(kGravity / (n * k), suspensionRestLength * 0.8f);
  float critical = 2.0f * std::sqrt(n * k) / n;
  float front = -1e9f, rear = 1e9f, left = 1e9f, right = -1e9f;
  for (const CarWheel& w : wheels) {
    Vec3 connection = w.restPosition + Vec3(0, suspensionRestLength - v->staticCompression, 0) - access.centerOfMass;
    btWheelInfo& info = v->vehicle->addWheel(ToBt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                             suspensionRestLength, w.radius, tuning, w.steered);
    info.m_wheelsSuspensionForce = 0;  // Bullet sets it only after the first step; traction reads it before
    info.m_suspensionStiffness = k;
    info.m_wheelsDampingCompression = suspensionDamping * critical;
    info.m_wheelsDampingRelaxation = suspensionDamping * critical;
    info.m_maxSuspensionTravelCm = maxSuspensionTravel * 100.0f;
    info.m_maxSuspensionForce = rb->mass() * kGravity * 4.0f;
    info.m_rollInfluence = rollInfluence;
    info.m_frictionSlip = tyreGrip * tyreFrictionMultiplier;
    front = std::max(front, w.restPosition.z);
    rear = std::min(rear, w.restPosition.z);
    left = std::min(left, w.restPosition.x);
    right = std::max(right, w.restPosition.x);
  }
  v->wheelbase = std::max(0.5f, front - rear);
  v->track = std::max(0.5f, right - left);
  world->AttachAction(*rb, v->vehicle.get());
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Gears

engine::Routine CarController::ChangeGear(int gear) {
  int target = gear < 0 ? kReverse : kDrive;
  unsigned serial = ++gearChangeSerial_;
  pendingGear_ = target;
  changingGear_ = true;
  gearChangeStarted_ = engine::Time::time();
  if (gearChangeDelay > 0) co_await engine::WaitForSeconds(gearChangeDelay);
  if (serial == gearChangeSerial_) FinishGearChange();  // a later change takes over otherwise
}

void CarController::StartGearChange(int gear) { StartCoroutine(ChangeGear(gear)); }

void CarController::SetGearImmediate(int gear) {
  ++gearChangeSerial_;
  pendingGear_ = gear < 0 ? kReverse : kDrive;
  FinishGearChange();
}

void CarController::FinishGearChange() {
  gear_ = pendingGear_;
  changingGear_ = false;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Driving

float CarController::speed() const {
  auto* rb = GetComponent<engine::Rigidbody>();
  return rb ? glm::length(rb->velocity()) * engine::kKmhPerMetrePerSecond : 0.0f;
}

float CarController::forwardSpeed() const {
  auto* rb = GetComponent<engine::Rigidbody>();
  return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

float CarController::fullThrottleAcceleration() const {
  auto* rb = GetComponent<engine::Rigidbody>();
  float radius = 0;
  for (const CarWheel& w : wheels) radius += w.radius;
  radius = wheels.empty() ? 0.33f : radius / float(wheels.size());
  float mass = rb ? rb->mass() : 0;
  return mass > 0 ? maxEngineTorque * finalDriveRatio / (std::max(0.1f, radius) * mass) : 0.0f;
}

float CarController::ThrottleFor(float acceleration) const {
  float own = fullThrottleAcceleration();
  if (acceleration <= 0 || own <= 0) return 0;
  float pull = std::min(1.0f, acceleration / own);
  return throttleResponse > 0 ? std::pow(pull, 1.0f / throttleResponse) : pull;
}

float CarController::engineSpeed01() const {
  return std::clamp((rpm_ - idleRpm) / std::max(1.0f, maxRpm - idleRpm), 0.0f, 1.0f);
}

float CarController::engineVolume() const {
  float load = std::max(engineSpeed01(), appliedThrottle_ * 0.6f);
  return std::clamp(maxEngineSoundVolume, 0.0f, 1.0f) * (0.35f + 0.65f * load);
}

bool CarController::grounded() const {
  engine::VehicleRecord* v = vehicle_.get();
  if (!v) return false;
  for (int i = 0; i < v->vehicle->getNumWheels(); ++i)
    if (v->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) return true;
  return false;
}

void CarController::FixedUpdate() {
  // A change whose routine was stopped (its component hidden, say) still engages.
  if (changingGear_ && engine::Time::time() - gearChangeStarted_ > double(gearChangeDelay) + 0.5) FinishGearChange();
  if (!EnsureVehicle()) return;
  ApplyInput(engine::Time::fixedDeltaTime);
}

void CarController::ApplyInput(float dt) {
  engine::VehicleRecord& v = *vehicle_.get();
  btRaycastVehicle& car = *v.vehicle;
  btRigidBody& body = *v.chassis;
  auto* rb = GetComponent<engine::Rigidbody>();
  bool kinematic = rb->isKinematic();
  if (!kinematic && body.getActivationState() != DISABLE_DEACTIVATION) body.forceActivationState(DISABLE_DEACTIVATION);

  float throttle = std::clamp(input.throttle, 0.0f, 1.0f);
  float brake = std::clamp(input.brake, 0.0f, 1.0f);
  float steering = std::clamp(input.steering, -1.0f, 1.0f);
  float clutch = std::clamp(input.clutch, 0.0f, 1.0f);
  if (changingGear_) throttle = 0;
  throttle *= 1.0f - clutch;
  if (throttle > 0 && throttleResponse > 0 && throttleResponse != 1) throttle = std::pow(throttle, throttleResponse);
  if (kinematic) throttle = brake = steering = 0;

  Vec3 velocity = FromBt(body.getLinearVelocity());
  Vec3 up = transform().up();
  float forward = glm::dot(velocity, transform().forward());
  float direction = gear_ == kReverse ? -1.0f : 1.0f;
  float alongGear = forward * direction * engine::kKmhPerMetrePerSecond;  // km/h in the engaged direction
  float boost = input.boost ? boostTorqueFactor : 1.0f;
  float topSpeed = (gear_ == kReverse ? maxReverseSpeed : maxspeed) * boost;

  // Engine: full torque up to near the top speed, fading to none at it.
  float taper = std::clamp((topSpeed - alongGear) / (0.08f * topSpeed + 2.0f), 0.0f, 1.0f);
  float driven = 0;
  float meanRadius = 0;
  for (const CarWheel& w : wheels) {
    driven += w.driven ? 1.0f : 0.0f;
    meanRadius += w.radius;
  }
  meanRadius /= float(wheels.size());
  float wheelForce = maxEngineTorque * boost * throttle * taper * finalDriveRatio / std::max(0.1f, meanRadius);
  bool braking = brake > 0.02f || input.handbrake;
  if (braking) wheelForce = 0;

  // Brakes: impulses per wheel and step. With no throttle the car rolls out gently, and near rest
  // it is held, so that it never creeps.
  float mass = rb->mass();
  float n = float(wheels.size());
  float perWheel = mass * dt / n;
  float brakeImpulse = perWheel * brakeDeceleration * brake;
  if (throttle < 0.01f) {
    brakeImpulse = std::max(brakeImpulse, perWheel * rollingResistance);
    if (std::abs(forward) < kHoldSpeed) brakeImpulse = std::max(brakeImpulse, perWheel * kGravity * 1.2f);
  }
  if (alongGear > topSpeed + 1.0f) brakeImpulse = std::max(brakeImpulse, perWheel * 2.0f);  // downhill limiter
  braking_ = braking && !kinematic;
  appliedThrottle_ = throttle;

  // Steering: tight at walking pace, gentler at speed; the wheels turn at a finite rate.
  float speedFraction = std::clamp(std::abs(forward) * engine::kKmhPerMetrePerSecond / std::max(1.0f, maxspeed), 0.0f, 1.0f);
  float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * speedFraction;
  steerAngle_ = engine::MoveTowards(steerAngle_, steering * lock, steerSpeed * dt);
  // Ackermann: the inner wheel turns more, so both roll about one centre.
  float inner = 0, outer = 0;
  if (std::abs(steerAngle_) > 0.01f) {
    float radius = v.wheelbase / std::tan(glm::radians(std::abs(steerAngle_)));
    inner = std::atan(v.wheelbase / std::max(0.1f, radius - v.track / 2));
    outer = std::atan(v.wheelbase / (radius + v.track / 2));
  }
  float sign = steerAngle_ >= 0 ? 1.0f : -1.0f;

  float grip = std::max(0.0f, tyreGrip * tyreFrictionMultiplier);
  for (int i = 0; i < car.getNumWheels(); ++i) {
    const CarWheel& w = wheels[size_t(i)];
    btWheelInfo& info = car.getWheelInfo(i);
    info.m_frictionSlip = grip;
    info.m_rollInfluence = rollInfluence;
    bool insideOfTurn = (w.restPosition.x > 0) == (sign > 0);
    car.setSteeringValue(w.steered ? sign * (insideOfTurn ? inner : outer) : 0.0f, i);
    // The tyre passes on at most grip × load: on snow the wheels spin up and lock sooner. (Bullet's
    // own friction limit hardly bounds straight-line forces.)
    float traction = grip * float(info.m_wheelsSuspensionForce);
    float force = w.driven && driven > 0 ? std::min(wheelForce / driven, traction) : 0.0f;
    car.applyEngineForce(direction * force, i);
    float wheelBrake = brakeImpulse;
    if (input.handbrake && !w.steered) wheelBrake = std::max(wheelBrake, perWheel * brakeDeceleration);
    car.setBrake(force != 0 ? 0.0f : std::min(wheelBrake, traction * dt), i);
  }

  if (!kinematic) {
    // Anti-roll: push the more compressed side up and the other down, per axle.
    for (size_t i = 0; i < wheels.size(); ++i)
      for (size_t j = i + 1; j < wheels.size(); ++j) {
        if (std::abs(wheels[i].restPosition.z - wheels[j].restPosition.z) > 0.2f) continue;
        const btWheelInfo& a = car.getWheelInfo(int(i));
        const btWheelInfo& b = car.getWheelInfo(int(j));
        if (!a.m_raycastInfo.m_isInContact || !b.m_raycastInfo.m_isInContact) continue;
        float diff =
            float(b.m_raycastInfo.m_suspensionLength - a.m_raycastInfo.m_suspensionLength);  // > 0: a more compressed
        btVector3 impulse = ToBt(up * (antiRollStiffness * diff * dt));
        body.applyImpulse(impulse, a.m_raycastInfo.m_hardPointWS - body.getCenterOfMassPosition());
        body.applyImpulse(-impulse, b.m_raycastInfo.m_hardPointWS - body.getCenterOfMassPosition());
      }
    if (grounded()) body.applyCentralForce(ToBt(-up * (downforce * glm::dot(velocity, velocity))));
  }

  // Engine speed follows the wheels, revving with the throttle when the clutch is out or the car is slow.
  float wheelRevs = std::clamp(std::abs(alongGear) / std::max(1.0f, topSpeed), 0.0f, 1.0f);
  float free = (clutch > 0.5f || changingGear_) ? std::clamp(input.throttle, 0.0f, 1.0f) : throttle * 0.35f;
  float target = idleRpm + (maxRpm - idleRpm) * std::max(wheelRevs, free);
  rpm_ = engine::MoveTowards(rpm_, target, (maxRpm - idleRpm) * 2.5f * dt);
}

void CarController::Update() {
  engine::VehicleRecord* v = vehicle_.get();
  if (!v) return;
  btRaycastVehicle& car = *v->vehicle;
  for (int i = 0; i < car.getNumWheels() && size_t(i) < wheels.size(); ++i) {
    engine::Transform* t = wheels[size_t(i)].object.get();
    if (!t) continue;
    const btWheelInfo& info = car.getWheelInfo(i);
    Vec3 centre = FromBt(info.m_chassisConnectionPointCS) + v->centerOfMass -
                  Vec3(0, float(info.m_raycastInfo.m_suspensionLength), 0);
    t->SetLocalPosition(centre);
    engine::Quat steer = glm::angleAxis(float(info.m_steering), Vec3(0, 1, 0));
    engine::Quat spin = glm::angleAxis(float(info.m_rotation), Vec3(1, 0, 0));
    t->SetLocalRotation(steer * spin);
  }
}
