#include "content/chase_camera.h"

#include "camera/AutoCam.h"
#include "camera/CameraClearance.h"
#include "camera/CameraShake.h"
#include "camera/ParkingViews.h"
#include "camera/RainShelter.h"
#include "camera/RainyWeather.h"
#include "platform/render.h"

namespace content {

engine::GameObject* BuildChaseCameraRig() {
  auto* rigObject = engine::GameObject::Create("CameraRig");
  auto* rig = rigObject->AddComponent<AutoCam>();
  rig->m_FollowVelocity = false;  // heading mode: the levels follow the car's facing
  rig->m_MoveSpeed = 6;
  // Quick enough to be back behind the car within half a second of a turn's end (the error shrinks
  // by e^-6 a second); the parked circling keeps its gentle pull (AutoCam).
  rig->m_TurnSpeed = 6;
  auto* pivot = engine::GameObject::Create("Pivot", &rigObject->transform());
  pivot->transform().SetLocalPosition({0, 0.9f, 0});
  pivot->AddComponent<CameraShake>();  // a jolt when the car hits something
  auto* camObject = engine::GameObject::Create("MainCamera", &pivot->transform());
  camObject->SetTag("MainCamera");
  camObject->transform().SetLocalPosition({0, 2.5f, -7.6f});
  camObject->transform().SetLocalRotation(engine::EulerDegrees(17, 0, 0));
  // The views place the camera through the clearance, which keeps the car in sight in each of them
  // (under a car park's deck the camera stays below it).
  camObject->AddComponent<ParkingViews>();
  camObject->AddComponent<CameraClearance>();
  auto* camera = camObject->AddComponent<engine::Camera>();
  camera->fieldOfView = 55;
  camera->nearClipPlane = 0.2f;
  camera->farClipPlane = 400;
  auto* rain = engine::GameObject::Create("Rain", &camObject->transform());
  rain->transform().SetLocalPosition({0, 5, 9});
  engine::ParticleSystem::ConfigureRain(*rain->AddComponent<engine::ParticleSystem>());
  rain->AddComponent<RainShelter>();  // no rain under a car park's deck
  rain->AddComponent<RainyWeather>();  // an overcast sky while it rains
  rain->SetActive(false);
  // Until the first step finds the pivot, stand where the car will be.
  if (engine::GameObject* target = engine::GameObject::FindWithTag("pivot")) {
    rigObject->transform().SetPositionAndRotation(target->transform().position(), target->transform().rotation());
    rig->SetTarget(&target->transform());
  }
  return rigObject;
}

}  // namespace content
