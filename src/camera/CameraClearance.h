// Keeps the chase camera's view of the car clear of whatever stands between them: the deck above when
// the car drives beneath a car park's upper floor, a wall or a shop front behind it, a deck's edge
// and railing in front of a car that a lift carries up. The view is clear when the lines from the
// rig's pivot and from the low end of the car's back to the camera are. The camera first goes lower behind
// the car (under the deck), then higher (over an edge), and only where no height is clear comes in
// along its line to the rig's pivot, short of the first thing in the way; it glides back once the
// way is clear. Only runs where frames are drawn: headless nothing can be hidden from view, so it
// casts nothing.
// Sits on the camera object (a child of the rig's pivot).
#pragma once

#include <vector>

#include "platform/engine.h"

class AbstractTargetFollower;

class CameraClearance : public engine::ComponentOf<CameraClearance> {
 public:
  float skin = 0.3f;         // m kept off the surface in the way
  float nearest = 1.0f;      // m, the closest the camera comes to the pivot
  float returnSpeed = 4.0f;  // m/s gliding back to the clear place
  // The low end of the car's back that the camera must see: m below and behind the car's pivot
  // (the rig's root).
  float lowSight = 0.5f, lowSightBack = 1.0f;

  void Start() override;
  void LateUpdate() override;

  // The camera's place on the pivot when nothing is in the way (its local position at the start,
  // unless a view changed it).
  engine::Vec3 offset() const { return offset_; }
  // The views of the level camera move that place and say where the camera looks: at a world point
  // with `up` as the screen's up, or (aims false) with its own rotation on the pivot from the start.
  // The same clearance rule holds for every place.
  void SetView(engine::Vec3 offset, bool aims, engine::Vec3 aimPoint = {}, engine::Vec3 up = {0, 1, 0});
  // The next frame puts the camera straight at its clear place instead of gliding there (a new view).
  void PlaceAtOnce() { placed_ = false; }

 private:
  // How far along the line from `origin` to `to` the first collider in the way lies that is not
  // part of the car the rig follows, as a fraction of the line; 1 when there is none.
  float ClearFraction(engine::Vec3 origin, engine::Vec3 to) const;
  // The clear part of the camera's view of the car from `local` (a place on the pivot): the lesser
  // of the lines from the pivot and from the low end of the car's back. A place asked about twice
  // in one frame is answered from that frame's earlier cast.
  float SightFraction(engine::Vec3 local) const;
  // The first of the tried places with a clear view, else the nearest safe one.
  engine::Vec3 ClearPlace() const;

  engine::Handle<AbstractTargetFollower> rig_;  // the rig this camera belongs to
  engine::Vec3 offset_{0, 0, 0};
  engine::Quat startRotation_{1, 0, 0, 0};
  bool aims_ = false;
  engine::Vec3 aimPoint_{0, 0, 0}, aimUp_{0, 1, 0};
  bool placed_ = false;
  bool turned_ = false;        // a view aimed the camera
  bool atClearPlace_ = false;  // last frame it stood where the clear place was (it follows a moving view)
  struct Sight {
    engine::Vec3 local;
    float fraction;
  };
  mutable std::vector<Sight> sights_;  // this frame's places and their clear parts
};
