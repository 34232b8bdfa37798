// A car for looking at (the menu's show room, the garage's car parent): the body, wheels and lamps
// of a level car template with its shared materials and a CarProperties that puts on the car's
// stored look, but no physics.
#pragma once

#include "platform/engine.h"

namespace content {

// A new display car "Car<n>" under `parent`, made from the level-ready template of car n.
engine::GameObject* BuildDisplayCar(const engine::GameObject* source, int car, engine::Transform& parent);

}  // namespace content
