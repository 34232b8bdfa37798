// Keeps the chase camera's view of the car clear of whatever stands between them: the deck above when
// the car drives beneath a car park's upper floor, a wall or a shop front behind it. The camera first
// goes lower behind the car (under the deck), and only where no height is clear comes in along its
// line to the rig's pivot, short of the first thing in the way; it glides back once the way is clear.
// Sits on the camera object (a child of the rig's pivot).
#pragma once

#include "platform/engine.h"

class AbstractTargetFollower;

class CameraClearance : public engine::ComponentOf<CameraClearance> {
 public:
  float skin = 0.3f;         // m kept off the surface in the way
  float nearest = 1.0f;      // m, the closest the camera comes to the pivot
  float returnSpeed = 4.0f;  // m/s gliding back to the clear place

  void Start() override;
  void LateUpdate() override;

  // The camera's place on the pivot when nothing is in the way (its local position at the start).
  engine::Vec3 offset() const { return offset_; }

 private:
  // Distance from the pivot towards `local` (a place on the pivot) to the first collider in the way
  // that is not part of the car the rig follows; the whole distance when there is none.
  float ClearDistance(engine::Vec3 local) const;
  // The highest of the tried places whose line to the pivot is clear, else the nearest safe one.
  engine::Vec3 ClearPlace() const;

  engine::Handle<AbstractTargetFollower> rig_;  // the rig this camera belongs to
  engine::Vec3 offset_{0, 0, 0};
  bool placed_ = false;
};
