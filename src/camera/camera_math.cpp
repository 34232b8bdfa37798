/*
 * Stateless helpers for easing numbers, angles, vectors and rotations; SmoothDamp's rate lives
 * with the caller, who must pass the same variable every step. Angles go through DeltaAngle and
 * rotations through a sign check, so both turn the shorter way.
 */
#include "camera/camera_math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/object.h"

namespace cam {

using engine::Quat;
using engine::Vec3;

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0;
  return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

float DeltaAngle(float current, float target) {
  // fmod keeps the sign of its input: 350 to 10 gives -340, then 20; 10 to 350 gives 340, then
  // -20.
  float d = std::fmod(target - current, 360.0f);
  if (d < 0) d += 360.0f;  // [0, 360)
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) and stays between 0 and 1 for any non-negative step, so a long frame
  // cannot make the spring blow up.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float k = current - target;
  float t = (velocity + omega * k) * deltaTime;
  velocity = (velocity - omega * t) * e;
  float result = target + (k + t) * e;
  // True when the result has passed the target from either side, and also when current already
  // equals target and the result is not above it.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0;
  }
  return result;
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 u = glm::length(up) > 1e-6f ? glm::normalize(up) : Vec3(0, 1, 0);
  // A forward nearly parallel to up would make the cross product almost zero and its normalisation
  // meaningless, so world Z steps in, or X when forward itself lies near Z.
  if (std::abs(glm::dot(f, u)) > 0.9999f) u = std::abs(f.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  Vec3 r = glm::normalize(glm::cross(u, f));
  Vec3 realUp = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, realUp, f)));
}

Quat Nlerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // q and -q are the same rotation; flipping one when the dot product is negative keeps the blend
  // on the shorter arc.
  if (glm::dot(a, b) < 0) b = -b;
  Quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(q);
}

Quat Slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

void RotateAround(engine::Transform& t, Vec3 point, Vec3 axis, float degrees) {
  Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  t.SetPositionAndRotation(point + q * (t.position() - point), glm::normalize(q * t.rotation()));
}

}  // namespace cam
