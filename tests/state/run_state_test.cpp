// Shared statics go back to their start values between engines, whichever folder owns them: each
// owner registers its own, so none is left holding a handle into a finished engine.
#include <gtest/gtest.h>

#include "ads/AdsManager_AdmobMediation.h"
#include "camera/CustomCamOrbit.h"
#include "camera/SmoothFollow.h"
#include "level/Backlights.h"
#include "menu/MainMenuManager.h"
#include "runtime/engine.h"
#include "settings/SFXHandler.h"
#include "settings/Settings.h"
#include "state/GlobalManager.h"
#include "state/RunState.h"

namespace {

TEST(SharedRunState, ResetPutsHandlesValuesAndListsBack) {
  engine::Engine engine;
  engine::GameObject* owner = engine::GameObject::Create("Owners");
  owner->SetActive(false);  // components only held, never woken
  Backlights::instance = owner->AddComponent<Backlights>();
  SmoothFollow::sf = owner->AddComponent<SmoothFollow>();
  CustomCamOrbit::Co = owner->AddComponent<CustomCamOrbit>();
  SFXHandler::ins = owner->AddComponent<SFXHandler>();
  GlobalManager::Player = owner;
  MainMenuManager::currentLevel = 7;
  MainMenuManager::InMenu = true;
  Settings::isLeft = false;
  Settings::isSteering = false;
  AdsManager_AdmobMediation::GetRewards.Add([] {});

  ResetSharedRunState();
  // The engine still runs, so a handle that was not reset would still read as its component.
  EXPECT_FALSE(Backlights::instance);
  EXPECT_FALSE(SmoothFollow::sf);
  EXPECT_FALSE(CustomCamOrbit::Co);
  EXPECT_FALSE(SFXHandler::ins);
  EXPECT_FALSE(GlobalManager::Player);
  EXPECT_EQ(MainMenuManager::currentLevel, 0);
  EXPECT_FALSE(MainMenuManager::InMenu);
  EXPECT_TRUE(Settings::isLeft);
  EXPECT_TRUE(Settings::isSteering);
  EXPECT_TRUE(AdsManager_AdmobMediation::GetRewards.Empty());
}

}  // namespace
