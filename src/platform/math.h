// Vector, rotation and colour types shared by the game and the runtime.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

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
