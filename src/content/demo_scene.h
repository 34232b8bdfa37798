// A parking lot to look at and drive in before the level scenes exist: asphalt with painted bays
// and guide lines, parked cars, cones, barriers and bollards, buildings, trees and lamps, a marked
// target spot, and the player's car with the chase camera (and its rain effect) behind it.
#pragma once

#include "platform/scene.h"

// Builds the scene into the active scene. The player's car is car number `carNumber`.
void BuildDemoScene(int carNumber = 1);
// The scene as a build-list entry named "Demo".
engine::SceneEntry DemoSceneEntry(int carNumber = 1);
