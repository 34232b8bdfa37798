// The driving HUD of the level scenes: the six side-dependent controls (steering wheel, arrows,
// gas, brake, gear box, control switch), the pause, settings and respawn buttons, the speed-class
// button, the level plate and the time-attack clock, the view button ("ViewBtn"), the parking
// sensors' proximity bars and the edge arrow toward the spot, with HudManager, the driving input
// and the larger-controls setting on the HUD panel. Object names follow the HUD's fields, so scripts press them by name.
#pragma once

#include "level/HudManager.h"
#include "level/ProximityBars.h"
#include "level/SpotPointer.h"
#include "platform/engine.h"

namespace content {

struct LevelHud {
  engine::GameObject* panel = nullptr;  // "HudPanel": holds HudManager and TouchDriving
  HudManager* hud = nullptr;
  engine::GameObject* timer = nullptr;  // the time-attack clock's label ("Timer")
  ProximityBars* bars = nullptr;        // the parking sensors' display, under the speed button
  SpotPointer* pointer = nullptr;       // the edge arrow toward an unseen spot
  engine::GameObject* flyoverHint = nullptr;  // "TAP TO SKIP" over the opening fly-over
  engine::Button* viewButton = nullptr;       // cycles the level camera's views
};

// Under `canvas` (a full-screen rect). `buildIndex` picks the opponent scene's pause handler.
LevelHud BuildLevelHud(engine::Transform& canvas, int buildIndex);

}  // namespace content
