// Turns a camera around its parent point on a sphere of fixed radius, driven by drags on a screen
// area: each drag sets an angular speed that then dies away, and after a drag that leaves the view
// low the camera glides back to the standard view (yaw 0, pitch 22°). It sets its object's local
// rotation and position, so the camera is the child of a pivot placed on the subject.
#pragma once

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"

class Orbit : public engine::ComponentOf<Orbit> {
 public:
  // The orbit component created last.
  static engine::Handle<Orbit> ob;

  // The camera through which touches are cast into the scene.
  engine::Handle<engine::Camera> nGuiCam;
  float distance = 5;  // radius, metres
  float xSpeed = 120, ySpeed = 120;
  float yMinLimit = -20, yMaxLimit = 80;  // pitch bounds, degrees
  float distanceMinimum = 0.5f, distanceMax = 15;
  float smoothTime = 2;  // decay rate of the angular speeds
  float tDistance = 15;
  bool enorbit = true;
  bool isRaceBrakeEffect = true;  // the glide back to the standard view is armed
  bool suv = true;                // upper pitch of the glide-back band: 30° when on, 43° when off

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // Every drag event of the drag area, with the pointer's movement of that event in pixels (y down,
  // as the interface reports it; dragging up counts as upward movement).
  void OnDraging(const engine::PointerEventData& pointerData);
  void OnEndDraging(const engine::PointerEventData& data);

  // Per-touch input: every moving touch the filter accepts adds to the angular speeds. Not wired
  // to anything by the game; a scene may call it each frame.
  void mobInput();

  static float ClampAngle(float angle, float min, float max);

  float yaw() const { return rotationYAxis; }
  float pitch() const { return rotationXAxis; }
  float yawSpeed() const { return velocityX; }
  float pitchSpeed() const { return velocityY; }
  bool dragging() const { return Draging; }
  // Sets the current angles (a scene's starting view).
  void SetAngles(float yawDegrees, float pitchDegrees) {
    rotationYAxis = yawDegrees;
    rotationXAxis = pitchDegrees;
  }

 private:
  float rotationYAxis = 0, rotationXAxis = 0;
  float velocityX = 0, velocityY = 0;
  bool Draging = false;

  // Accepts a touch whose ray from nGuiCam hits nothing within 100 units, or a "tpanel" object.
  bool isValidTouch(const engine::Touch& drag);

  // Scratch: the last values computed.
  engine::RaycastHit ishitInfo;
  struct Ray {
    engine::Vec3 origin{0, 0, 0}, direction{0, 0, 1};
  } isray;
  int lupdi = 0;
  engine::Touch luptouch;
  engine::Quat lupdquaternion3{1, 0, 0, 0};
  engine::Vec3 lupdlocalPosition{0, 0, 0};
  engine::Vec3 pointv3{0, 0, 0};
};
