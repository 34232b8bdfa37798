// Vector, rotation and colour types shared by the game and the runtime.
#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Units. Speeds are m/s in the physics and km/h in the car's settings and readings; angles are
// radians in the math library and degrees in level data, settings and yaw values.
inline constexpr float kKmhPerMetrePerSecond = 3.6f;
inline constexpr float kDegreesPerRadian = 57.2957795f;  // 180 / pi

// `current` moved toward `target` by at most `maxDelta`, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 d = target - current;
  float length = glm::length(d);
  return length <= maxDistance || length < 1e-6f ? target : current + d * (maxDistance / length);
}

// RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last), as level data writes them.
Quat EulerDegrees(float x, float y, float z);
inline Quat EulerDegrees(Vec3 e) { return EulerDegrees(e.x, e.y, e.z); }
// Inverse of EulerDegrees, each angle in [0, 360).
Vec3 ToEulerDegrees(Quat q);

}  // namespace engine
