#include "camera/AutoCam.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "camera/camera_math.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

engine::Handle<AutoCam> AutoCam::ins;
bool AutoCam::rain = false;
namespace {
const RunStateReset kAutoCamReset(AutoCam::ins, AutoCam::rain);
}  // namespace

void AutoCam::Awake() { ins = this; }

void AutoCam::Start() {
  int r = engine::Random::Range(0, 3);
  if (engine::PlayerPrefs::GetString(PrefKeys::Mode) == ModeNames::SnowMode) return;
  // The rain effect rides on the camera: first child of the first child of the rig's first child.
  engine::Transform& rig = transform();
  engine::Transform* effect = nullptr;
  if (rig.childCount() > 0 && rig.GetChild(0)->childCount() > 0 && rig.GetChild(0)->GetChild(0)->childCount() > 0)
    effect = rig.GetChild(0)->GetChild(0)->GetChild(0);
  if (effect) {
    effect->gameObject()->SetActive(r == 1);
  } else {
    engine::log::Warning("AutoCam: no rain effect under the camera of '{}'", name());
  }
  rain = r == 1;
}

void AutoCam::FollowTarget(float deltaTime) {
  engine::Transform* target = m_Target.get();
  if (!(deltaTime > 0) || !target) return;
  const engine::Vec3 worldUp(0, 1, 0);
  updVector = worldUp;
  fforward = target->forward();
  fup = target->up();

  if (!m_FollowVelocity) {
    // Heading mode: follow the car's facing, but let go while it spins faster than the limit.
    float flatAngle = glm::degrees(std::atan2(fforward.x, fforward.z));
    if (m_SpinTurnLimit > 0) {
      fnum = std::abs(cam::DeltaAngle(m_LastFlatAngle, flatAngle)) / deltaTime;
      fnum2 = cam::InverseLerp(m_SpinTurnLimit, m_SpinTurnLimit * 0.75f, fnum);
      fsmoothTime = m_CurrentTurnAmount > fnum2 ? 0.1f : 1.0f;
      m_CurrentTurnAmount = cam::SmoothDamp(m_CurrentTurnAmount, fnum2, m_TurnSpeedVelocityChange, fsmoothTime, deltaTime);
    } else {
      m_CurrentTurnAmount = 1;
    }
    m_LastFlatAngle = flatAngle;
  } else {
    // Velocity mode: follow where the car goes once it moves fast enough, its facing before that.
    engine::Rigidbody* body = targetRigidbody.get();
    engine::Vec3 v = body ? body->velocity() : engine::Vec3(0);
    if (glm::length(v) > m_TargetVelocityLowerLimit) fforward = glm::normalize(v);
    fup = worldUp;
    m_CurrentTurnAmount = cam::SmoothDamp(m_CurrentTurnAmount, 1, m_TurnSpeedVelocityChange, m_SmoothTurnTime, deltaTime);
  }

  if (Parked) RotateCam();

  engine::Transform& rig = transform();
  rig.SetPosition(cam::Lerp(rig.position(), target->position(), deltaTime * m_MoveSpeed));

  if (!m_FollowTilt) {
    fforward.y = 0;
    if (glm::dot(fforward, fforward) < 1e-8f) fforward = rig.forward();
  }
  m_RollUp = worldUp;
  fto = cam::LookRotation(fforward, m_RollUp);
  // While it circles a parked car the pull toward the heading stays gentle (a turn speed of 1):
  // a stronger pull would outrun the circling and stop the camera beside the car.
  float turnSpeed = Parked ? std::min(m_TurnSpeed, kParkedTurnSpeed) : m_TurnSpeed;
  rig.SetRotation(cam::Nlerp(rig.rotation(), fto, turnSpeed * m_CurrentTurnAmount * deltaTime));
}

void AutoCam::RotateCam() {
  engine::Transform* target = m_Target.get();
  if (!target) return;
  cam::RotateAround(transform(), target->position(), {0, 1, 0}, 150.0f * engine::Time::deltaTime());
}
