// The surroundings of a level, one kind per setting, laid round its ground: the lot's park with
// trees and lamp posts, the city's blocks, the harbour's water, containers and cranes, the airport's
// terminal and airliners, the winter town's houses and pines, the supermarket, the proving ground's
// tyre walls and floodlights, the raceway's grandstand and start gantry. Nothing here has a collider:
// it all stands outside the level's walls. Props of a kind share one mesh with vertex colours, so a
// backdrop costs a handful of draw calls.
#pragma once

#include "content/level_setting.h"
#include "platform/render.h"

namespace content {

// Under a new scene object "Scenery": the backdrop of `look` round the ground lo..hi.
// `buildingLook` (a level's ChangeEnviroment material), when given, dresses the city's buildings.
void BuildBackdrop(const LevelLook& look, engine::Vec3 lo, engine::Vec3 hi, const engine::MaterialPtr& buildingLook);

// Unlit pictures the settings share: a round pool of light fading to its rim (lamp light on the
// ground, headlight beams), and rippled water. Null without drawing.
engine::TexturePtr LightPoolArt();
engine::TexturePtr WaterArt();

}  // namespace content
