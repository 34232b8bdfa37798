#include "state/RunState.h"

#include "ads/AdsManager_AdmobMediation.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "camera/AutoCam.h"
#include "camera/CameraPosition.h"
#include "camera/CustomCamOrbit.h"
#include "camera/GarageCamera.h"
#include "camera/Orbit.h"
#include "garage/Customization.h"
#include "level/AiManager.h"
#include "level/Colliding.h"
#include "level/GameManager.h"
#include "level/GamePanelManager.h"
#include "level/HudManager.h"
#include "level/LevelsObjects.h"
#include "menu/GetMyName.h"
#include "menu/LevelPanelsOpening.h"
#include "menu/LoadNewScene.h"
#include "menu/MainMenuManager.h"
#include "menu/NewManiMenuManager.h"
#include "menu/RandomAvatat.h"
#include "settings/Settings.h"
#include "settings/SoundsManager.h"
#include "state/GlobalManager.h"

void ResetSharedRunState() {
  MainMenuManager::instance = nullptr;
  MainMenuManager::currentLevel = 0;
  MainMenuManager::CurrentBet = 0;
  MainMenuManager::InMenu = false;
  MainMenuManager::CurrentPanel = nullptr;
  GlobalManager::Player = nullptr;
  GameManager::gm = nullptr;
  GameManager::Aifailed = false;
  GamePanelManager::Aiplaying = false;
  HudManager::hud = nullptr;
  AiManager::Instance = nullptr;
  Settings::isLeft = true;
  Settings::isRight = false;
  Settings::isSteering = true;
  SoundsManager::instance = nullptr;
  Customization::instance = nullptr;
  CameraPosition::cmp = nullptr;
  GarageCamera::instance = nullptr;
  GetMyName::instance = nullptr;
  LevelPanelsOpening::ins = nullptr;
  NewManiMenuManager::Instance = nullptr;
  RandomAvatat::spriteNo = 0;
  RandomAvatat::NameNo = 0;
  Orbit::ob = nullptr;
  LoadNewScene::Adloaded = false;
  LoadNewScene::AdloadSplash = false;
  AdsManager_AdmobMediation::GetRewards.Clear();
  AdsManager_AdmobMediation::recorded_ = nullptr;
  FirebaseAnalyticsManager::recorded_ = nullptr;
  Colliding::instance = nullptr;
  LevelsObjects::instance = nullptr;
  AutoCam::ins = nullptr;
  AutoCam::rain = false;
  CustomCamOrbit::RotateIt = false;
}
