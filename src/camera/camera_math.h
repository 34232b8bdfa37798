// The interpolation and damping helpers the cameras share. Every weight is clamped to [0, 1].
#pragma once

#include "platform/math.h"

namespace engine {
class Transform;
}

namespace cam {

float Lerp(float a, float b, float t);
// Where v lies between a (0) and b (1), clamped; 0 when a == b.
float InverseLerp(float a, float b, float v);
// The signed shortest difference from `current` to `target`, in (−180, 180].
float DeltaAngle(float current, float target);
// Interpolates angles (degrees) the shorter way round.
float LerpAngle(float a, float b, float t);

// The critically damped spring step: moves `current` toward `target` with smoothing time
// `smoothTime` (at least 0.0001) over `deltaTime`, keeping its rate in `velocity`. Never passes the
// target: a result beyond it becomes the target, with the rate reset to 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

// The rotation whose forward (+Z) looks along `forward` with `up` as near to its up as it can be.
// A zero forward gives no rotation; a forward along `up` picks another up.
engine::Quat LookRotation(engine::Vec3 forward, engine::Vec3 up = {0, 1, 0});
// Normalised linear interpolation of rotations along the shorter arc.
engine::Quat Nlerp(engine::Quat a, engine::Quat b, float t);
// Spherical interpolation of rotations along the shorter arc.
engine::Quat Slerp(engine::Quat a, engine::Quat b, float t);
engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t);

// Turns a transform about an axis through a world point, moving and turning it together.
void RotateAround(engine::Transform& t, engine::Vec3 point, engine::Vec3 axis, float degrees);

}  // namespace cam
