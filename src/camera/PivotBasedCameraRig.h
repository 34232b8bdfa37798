// A target follower shaped as a rig: root (follows the target) → pivot → camera. The chase
// camera derives from it; the rig's own fields are kept for scenes that name them.
#pragma once

#include "camera/AbstractTargetFollower.h"

class PivotBasedCameraRig : public AbstractTargetFollower {
 public:
  engine::Handle<engine::Transform> m_Cam;
  engine::Handle<engine::Transform> m_Pivot;
  engine::Vec3 m_LastTargetPosition{0, 0, 0};
};
