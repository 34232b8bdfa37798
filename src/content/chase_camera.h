// The chase camera rig the level scenes (and the demo) use: a root carrying AutoCam in heading
// mode → "Pivot" → "MainCamera" (the Camera, tagged "MainCamera") → "Rain" (the rain effect,
// hidden until the rig decides the level is rainy). It finds the car's "pivot" by itself.
#pragma once

#include "platform/engine.h"

namespace content {

engine::GameObject* BuildChaseCameraRig();

}  // namespace content
