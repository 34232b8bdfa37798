// Scene 2 "Mainmenu": the 3D show room with the chosen car on a turntable and the touch orbit
// camera, and the menu interface over it (main panel, top bar, level selection with its mode list,
// tabs and pages, the opponent-mode panel, popups, quit panel, daily-reward strip, tutorial).
//
// Object names that scripts press: "StartBtn", "garrageBtn", "SettingsBtn", "DailyBtn", the mode
// buttons by their mode names ("ClassicMode" ... "MultiPlayerParking"), "Level1" ... "Level40" on
// the shown page, "Forward"/"Backward", "Bet100" ..., "BuyBtn", "CloseBtn", "OkBtn", "YesBtn",
// "NoBtn", "ClaimBtn", "LevelsBackBtn", "AiBackBtn", "QuitBtn", "FreeCoinsBtn".
#pragma once

#include <vector>

#include "platform/engine.h"

namespace content {

// Prices of the lockable modes, in coins.
inline constexpr int kTimeAttackModePrice = 500;
inline constexpr int kSnowModePrice = 800;
// Coins the menu's free-coins button pays for a rewarded video.
inline constexpr int kFreeCoins = 100;
// Coin bets offered in the opponent mode.
inline constexpr int kBets[] = {50, 100, 250, 500};

void BuildMainMenuScene();

// The menu's settings panel under `parent`, hidden: the settings panel of the levels, drawn over
// the menu's popups.
engine::GameObject* BuildMenuSettingsPanel(engine::Transform& parent);

// The seven level-ready car templates, made once per engine run; index = car number.
std::vector<engine::ObjectHandle> MenuCarTemplates();

}  // namespace content
