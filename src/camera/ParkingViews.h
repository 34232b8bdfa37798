// The views of the level camera, cycled by the HUD's view button and kept in the save store: the
// chase view behind the car, a top-down view over the car and the parking spot, and a low view over
// the car's back onto the ground behind it, shown while the car reverses (in drive that choice shows
// the chase view). Every view places the camera through CameraClearance, so the same rule keeps the
// car in sight in all of them. A parked car is circled by the chase view.
//
// It also flies the level's opening look at the spot: up from the car, over the spot, and back,
// ended early by a tap or by driving.
// Sits on the camera object, beside CameraClearance.
#pragma once

#include "platform/engine.h"

class CameraClearance;
class AbstractTargetFollower;

class ParkingViews : public engine::ComponentOf<ParkingViews> {
 public:
  enum class View { Chase = 0, Top = 1, Rear = 2 };
  static constexpr int kViewCount = 3;
  static const char* ViewName(View view);  // "chase", "top", "rear"

  // The parking point the top view and the fly-over take in; set by the level once it is known.
  engine::Handle<engine::Transform> spot;
  float transitionSeconds = 0.5f;  // between two views
  float flyoverSeconds = 4.0f;

  // The stored choice (a value outside the views reads as the chase view).
  static View StoredView();
  View chosen() const { return chosen_; }
  // What the camera shows now.
  View shown() const { return shown_; }
  // Chooses and stores a view; Cycle takes the next one.
  void Choose(View view);
  void Cycle();

  void StartFlyover();
  void SkipFlyover();
  bool flyingOver() const { return flyoverLeft_ > 0; }

  void Start() override;
  void LateUpdate() override;

 private:
  struct Pose {
    engine::Vec3 offset{0, 0, 0};  // on the pivot
    bool aims = false;
    engine::Vec3 aim{0, 0, 0}, up{0, 1, 0};
  };
  // What a chosen view shows in the car's state now (the rear view shows the chase view in drive),
  // and what the chosen one shows now (only the chase view until the rig has come to the car).
  View Resolved(View view) const;
  View Wanted();
  bool RigReachedCar();
  Pose PoseOf(View view) const;
  void Fly(float dt);
  bool PlayerActs() const;
  void ReadCar();

  engine::Handle<CameraClearance> clearance_;
  engine::Handle<AbstractTargetFollower> rig_;
  engine::Vec3 chaseOffset_{0, 2.5f, -7.6f};
  engine::Quat chaseRotation_{1, 0, 0, 0};
  float carLength_ = 4.5f, carHeight_ = 1.5f;
  engine::Handle<engine::Transform> carRead_;
  bool rigReached_ = false;  // the rig has come to the car once
  View chosen_ = View::Chase, shown_ = View::Chase;
  Pose from_;            // where the last change of view started
  float sinceChange_ = 1e9f;
  float flyoverLeft_ = 0;
  engine::Vec3 flyStart_{0, 0, 0};
  engine::Quat flyStartRotation_{1, 0, 0, 0};
};
