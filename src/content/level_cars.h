// The cars a level is played with: the vehicle package's car templates with the level's own
// components on them (the collision rules and the confetti they place on the spot).
#pragma once

#include "platform/engine.h"
#include "platform/render.h"

namespace content {

// A new template of car number `car` ready for a level, or null for a number outside 0..6.
engine::GameObject* LevelCarTemplate(int car);
// The material a prop or parked car takes when the player hits it (shared by all of them).
engine::MaterialPtr HitPropsMaterial();
// The confetti placed twice on the parking spot (one template per engine run).
engine::GameObject* PartyPoppersTemplate();

}  // namespace content
