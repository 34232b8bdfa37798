// The chase camera of the levels: the rig's root moves to the car's pivot and turns toward the
// car's heading with damping, stops turning along while the car spins fast, never rolls, and
// circles the car once it is parked. When its scene starts it also decides whether the level is
// rainy (outside the snow mode), showing or hiding the rain effect carried by the camera.
#pragma once

#include "camera/PivotBasedCameraRig.h"

class AutoCam : public engine::ComponentOf<AutoCam, PivotBasedCameraRig> {
 public:
  float m_MoveSpeed = 10;
  float m_TurnSpeed = 1;
  // The most of m_TurnSpeed used while the parked car is circled.
  static constexpr float kParkedTurnSpeed = 1;
  float m_RollSpeed = 0.2f;  // kept for scenes; the rig never rolls
  bool m_FollowVelocity = true;
  bool m_FollowTilt = true;
  float m_SpinTurnLimit = 90;            // degrees per second
  float m_TargetVelocityLowerLimit = 4;  // metres per second
  float m_SmoothTurnTime = 0.2f;         // seconds
  float m_LastFlatAngle = 0;
  float m_CurrentTurnAmount = 0;
  float m_TurnSpeedVelocityChange = 0;
  engine::Vec3 m_RollUp{0, 1, 0};

  // Scratch of the step, kept as fields.
  engine::Vec3 updVector{0, 1, 0};
  engine::Vec3 fforward{0, 0, 1};
  engine::Vec3 fup{0, 1, 0};
  float fnum = 0, fnum2 = 0, fsmoothTime = 0;
  engine::Quat fto{1, 0, 0, 0};

  // The chase camera created last.
  static engine::Handle<AutoCam> ins;
  // Set by the parking celebration; the rig then circles the car for the rest of the scene.
  bool Parked = false;
  // Whether the current level is rainy; kept across levels until a chase camera outside the snow
  // mode decides again.
  static bool rain;

  void Awake() override;
  void Start() override;
  void FollowTarget(float deltaTime) override;
  // One step of the parked circling: 150° per second about the vertical through the target.
  void RotateCam();
};
