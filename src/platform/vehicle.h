// The vehicle package: a car driven by an input record over a raycast-wheel vehicle, a computer
// driver that follows waypoints, and the keyboard mapping of desktop play.
//
// A car is an object with a Rigidbody and a CarController at its root, collider children, and one
// child object per wheel (AddWheel). The controller reads `input` at every fixed step, so any
// control (on-screen pedals, keyboard, the AI, a test) drives the car by writing that record.
// The car's local frame: +Z forward, +X right, +Y up.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace engine {
struct VehicleRecord;  // vehicle backend state, vehicle package only
}

// What the driver asks of the car this step. Values outside the ranges are clamped.
struct CarInput {
  float throttle = 0;  // 0..1, drives the car in the direction of the engaged gear
  float brake = 0;     // 0..1
  float steering = 0;  // -1 full left .. +1 full right
  float clutch = 0;    // 0..1; 1 disconnects the engine from the wheels
  bool handbrake = false;
  bool boost = false;  // more torque and a higher top speed while held
};

struct CarWheel {
  engine::Handle<engine::Transform> object;  // the wheel's child object ("WheelFL", ...)
  engine::Vec3 restPosition{0, 0, 0};        // its local position on the car at rest
  float radius = 0.33f;
  bool steered = false;
  bool driven = false;
};

class CarController : public engine::ComponentOf<CarController> {
 public:
  static constexpr int kDrive = 0;
  static constexpr int kReverse = -1;

  CarController() = default;
  CarController(const CarController&) = default;  // a copy builds its own vehicle
  ~CarController() override;

  // The driver's record; read at every fixed step.
  CarInput input;

  // -- Tuning, set by the car's builder. The HUD's speed classes change the first two.
  float maxspeed = 45;             // km/h, forward top speed
  float maxEngineTorque = 60;      // N·m at the engine; wheel force = torque × finalDriveRatio / radius
  float maxEngineSoundVolume = 1;  // the engine loop's volume at full revs (the audio layer reads engineVolume())
  float maxReverseSpeed = 18;      // km/h
  float finalDriveRatio = 20;      // engine to wheel torque multiplication
  float throttleResponse = 1;      // the pedal's curve: pull = throttle ^ this (1 straight; below 1 a light touch pulls more)
  float boostTorqueFactor = 1.5f;  // torque and top speed factor while boost is held
  float brakeDeceleration = 9.0f;  // m/s² the brakes can ask of the tyres at full pedal
  float maxSteerAngle = 38;        // degrees of the steered wheels at full lock, at walking pace
  float highSpeedSteerAngle = 16;  // degrees at full lock at top speed (keeps fast turns upright)
  float steerSpeed = 160;          // degrees per second the steered wheels turn towards the input
  float gearChangeDelay = 0.2f;    // seconds without drive while a gear engages
  float idleRpm = 850, maxRpm = 6000;
  float tyreGrip = 1.6f;             // tyre friction coefficient on dry asphalt
  float tyreFrictionMultiplier = 1;  // road condition: below 1 on snow
  float suspensionRestLength = 0.25f;
  float suspensionStiffness = 40;   // per unit of car mass, s⁻²
  float suspensionDamping = 0.45f;  // fraction of critical damping
  float maxSuspensionTravel = 0.18f;
  float rollInfluence = 0.05f;      // 0: side forces act at the centre of mass (no roll); 1: at the road
  float antiRollStiffness = 8000;   // N per metre of left/right suspension difference, per axle
  float downforce = 2.0f;           // N per (m/s)² pressing the car onto the road
  float rollingResistance = 0.15f;  // m/s² of coasting deceleration
  std::vector<CarWheel> wheels;

  // Adds a wheel at the given child object (its local position now is its rest position).
  void AddWheel(engine::Transform* wheelObject, float radius, bool steered, bool driven);

  // -- Gears: kDrive (0) or kReverse (-1).
  int gear() const { return gear_; }
  bool changingGear() const { return changingGear_; }
  // The gear-change routine: drive is cut for gearChangeDelay, then the gear engages. Start it on
  // this controller (StartCoroutine(ChangeGear(g))) or call StartGearChange(g).
  engine::Routine ChangeGear(int gear);
  void StartGearChange(int gear);
  // Engages at once (scene set-up, tests).
  void SetGearImmediate(int gear);

  // -- State for the HUD, lights, sound and cameras.
  // Speed over ground, km/h (never negative) and m/s along the car's forward axis (negative backwards).
  float speed() const;
  float forwardSpeed() const;
  // m/s² the engine gives the car at full throttle (no boost) on level ground, before losses.
  float fullThrottleAcceleration() const;
  // The throttle that gives `acceleration` m/s² (as far as the car can), through the pedal's curve:
  // drivers that think in accelerations drive every car alike.
  float ThrottleFor(float acceleration) const;
  float engineRpm() const { return rpm_; }
  // 0 at idle .. 1 at maxRpm: the engine loop's pitch follows it.
  float engineSpeed01() const;
  // 0..maxEngineSoundVolume: the engine loop's volume now.
  float engineVolume() const;
  bool brakeLightsOn() const { return braking_; }
  bool reverseLightsOn() const { return gear_ == kReverse; }
  // True while at least one wheel touches the ground.
  bool grounded() const;
  // Degrees the steered wheels point now (positive right).
  float steerAngle() const { return steerAngle_; }

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;  // poses the wheel objects: spin, steer, suspension

 private:
  void ReleaseVehicle();
  bool EnsureVehicle();
  void ApplyInput(float dt);
  void FinishGearChange();

  int gear_ = kDrive;
  int pendingGear_ = kDrive;
  bool changingGear_ = false;
  double gearChangeStarted_ = 0;
  unsigned gearChangeSerial_ = 0;
  bool braking_ = false;
  float steerAngle_ = 0;
  float rpm_ = 850;
  float appliedThrottle_ = 0;
  engine::detail::BackendLink<engine::VehicleRecord> vehicle_;  // owned by this controller
};

// A waypoint of the computer driver: where to go, how fast (km/h), and whether to back up to it.
struct AiWaypoint {
  engine::Vec3 position{0, 0, 0};
  float speed = 15;
  bool reverse = false;
};

// Drives the CarController on its object along waypoints (pure pursuit on the path). Disabled, it
// lets go of the throttle and holds the brake. After the last waypoint it stops and reports the goal.
class AiCarController : public engine::ComponentOf<AiCarController> {
 public:
  std::vector<AiWaypoint> path;
  float lookAhead = 3.0f;       // metres ahead on the path that the car steers at
  float waypointRadius = 1.5f;  // a waypoint counts as passed this close
  float goalRadius = 0.8f;      // the last waypoint counts as reached this close
  float cuspRadius = 0.35f;     // a turning point (where the path changes direction) this close
  // The point of the car that follows the waypoints, as a z on the car (0: its root). A planner's path
  // of rear-axle positions is followed best from the rear axle, where pure pursuit is exact.
  float trackingZ = 0;
  float speedGain = 0.35f;      // throttle per km/h below the target speed

  // Starts the path again from its first waypoint.
  void Restart();
  int currentWaypoint() const { return index_; }
  bool reachedGoal() const { return reachedGoal_; }

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  // Waypoint `index` is behind the car at `pos`.
  bool Passed(size_t index, engine::Vec3 pos) const;
  float Wheelbase() const;

  int index_ = 0;
  bool reachedGoal_ = false;
  bool startSet_ = false;
  engine::Vec3 start_{0, 0, 0};  // where the path began: the first segment runs from here
};

// Keys of desktop driving, as the window sees them this frame.
struct DrivingKeys {
  bool up = false, down = false, left = false, right = false;
  bool w = false, a = false, s = false, d = false;
  bool space = false;  // brake and handbrake
  bool r = false;      // gear button
};

// Turns key states into a CarInput: up/W gas, down/S brake, left/right/A/D steering that eases in
// and back to centre, space full brake with the handbrake, R a gear-button press on its key-down.
class KeyboardDriving {
 public:
  float steerRate = 3.0f;   // steering units per second while a key is held
  float returnRate = 5.0f;  // back to centre per second once released
  float pedalRate = 6.0f;   // pedal travel per second

  struct Result {
    CarInput input;
    bool gearPressed = false;  // the R key went down this frame: the HUD's gear button should act
  };
  Result Update(const DrivingKeys& keys, float dt);
  const CarInput& current() const { return input_; }

 private:
  CarInput input_;
  bool rWasDown_ = false;
};
