// The reversing guide lines: while the player's car is in reverse, the path its rear corners will
// sweep over the next 2.5 m is drawn on the ground, curving with the steering as the car's geometry
// says (a bicycle model about the rear axle: turning radius = wheelbase / tan(steering angle)), with
// cross marks at 0.5, 1 and 2 m. The lines take their colour from the rear sensor's gap: green with
// room behind, amber when it closes, red when near; past the gap they are red.
// Sits on an object under the car (its frame is the car's: +Z forward, the ground at y = 0).
#pragma once

#include <array>

#include "platform/engine.h"
#include "platform/render.h"

class GuideLines : public engine::ComponentOf<GuideLines> {
 public:
  // The car as the guide sees it, in the car's frame (m).
  struct Geometry {
    float wheelbase = 2.6f;
    float rearAxleZ = -1.3f;    // z of the rear axle's midpoint
    float rearBumperZ = -2.1f;  // z of the back of the body
    float halfWidth = 0.9f;
  };
  // Where a point fixed to the car (x, z in the car's frame, `offset` from the rear axle's midpoint)
  // stands after the car has reversed `distance` m with the steered wheels at `steerDegrees`
  // (positive right), in the car's frame of now.
  static engine::Vec2 PointAfterReversing(const Geometry& car, float steerDegrees, float distance, engine::Vec2 offset);

  static constexpr float kLength = 2.5f;  // m of path drawn
  static constexpr std::array<float, 3> kMarks = {0.5f, 1.0f, 2.0f};

  Geometry geometry;

  // Whether the lines show now (the car is in reverse and the level takes driving).
  bool shown() const { return shown_; }
  bool active = true;

  void Start() override;
  void LateUpdate() override;

 private:
  void Rebuild(float steerDegrees, float gap);
  engine::MeshPtr mesh_;
  float builtSteer_ = 1e9f, builtGap_ = -1;
  bool shown_ = false;
};
