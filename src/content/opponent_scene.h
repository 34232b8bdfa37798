// The opponent scene's own objects: the opponent cars (one per car model, hidden until chosen), the
// opponent panel with its shuffling avatar, the start countdown, and the AiManager that ties them to
// the level.
#pragma once

#include "platform/engine.h"

namespace content {

// Builds them under the scene (the cars) and under `ui` (the panel and the countdown).
// `noCoinPanel` is the retry refusal panel of the fail panel.
void BuildOpponentSetUp(engine::Transform& ui, engine::ObjectHandle noCoinPanel);

// A hidden opponent car of model `car`: the car with the AI controller and AiCollision; its body
// is tagged "cars", so that the player hitting it is a crash like any parked car.
engine::GameObject* BuildOpponentCar(int car, engine::Transform* parent);

}  // namespace content
