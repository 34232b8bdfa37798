#include "level/AiManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "level/Autopilot.h"
#include "level/GameManager.h"
#include "level/LevelPlanning.h"
#include "menu/MainMenuManager.h"
#include "planning/path_smoother.h"
#include "planning/speed_profile.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/wall_clock.h"
#include "settings/SoundsManager.h"
#include "state/PrefKeys.h"

using engine::GameObject;
using engine::PlayerPrefs;


void AiManager::Start() {
  if (SoundsManager* s = SoundsManager::instance.get()) {
    float music = PlayerPrefs::GetFloat(PrefKeys::Music, PrefKeys::VolumeDefault);
    float sfx = PlayerPrefs::GetFloat(PrefKeys::Sfx, PrefKeys::VolumeDefault);
    if (auto* loop = s->LoopableSource.get()) loop->volume = music;
    if (auto* single = s->SingleShotSource.get()) single->volume = sfx;
    if (auto* reverse = s->ReverseSoundSource.get()) reverse->volume = sfx;
    if (auto* loop = s->LoopableSource.get()) loop->Play();
  }
  MainMenuManager::InMenu = false;
  if (GameObject* panel = AiSelectionPanel.get()) panel->SetActive(true);
  SelectCars();
  GameManager::Aifailed = false;

  GameManager* gm = GameManager::gm.get();
  LevelNo = MainMenuManager::currentLevel - 1;
  GameObject* level = gm && LevelNo >= 0 && LevelNo < int(gm->levelsTemplate.size()) ? gm->levelsTemplate[size_t(LevelNo)].get() : nullptr;
  if (!level || level->transform().childCount() < 2) {
    engine::log::Error("opponent level {} has no opponent start point", MainMenuManager::currentLevel);
    return;
  }
  StartPos = level->transform().GetChild(1);
  GameObject* parent = AiCarParent.get();
  if (!parent || carNo < 0 || carNo >= parent->transform().childCount()) {
    engine::log::Error("no opponent car {}", carNo);
    return;
  }
  GameObject* car = parent->transform().GetChild(carNo)->gameObject();
  AiPlayer = car;
  AiController = car->GetComponent<AiCarController>();
  if (AiCarController* ai = AiController.get()) ai->SetEnabled(false);
  car->transform().SetPosition(StartPos->position());
  car->transform().SetRotation(StartPos->rotation());
  car->SetActive(true);
}

void AiManager::SelectCars() {
  GameObject* parent = AiCarParent.get();
  int count = parent ? parent->transform().childCount() : 0;
  if (GameManager::Aifailed) {
    carNo = PlayerPrefs::GetInt(PrefKeys::AiCar);
    return;
  }
  auto sinceEpoch = engine::WallClock::Now().time_since_epoch();
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
  engine::Random::InitState(uint32_t(millis));
  carNo = engine::Random::Range(0, count);
  PlayerPrefs::SetInt(PrefKeys::AiCar, carNo);
}

float AiManager::OpponentSpeed() const { return baseSpeed + speedPerLevel * float(std::max(0, LevelNo)); }

bool AiManager::StartOpponent() {
  GameObject* car = AiPlayer.get();
  if (!car) return false;
  // The opponent is driven by the autopilot, capped at the level's speed: the vehicle package's
  // waypoint follower loses the path at the changes of direction that tight bays need.
  if (AiCarController* ai = AiController.get()) ai->SetEnabled(false);
  Autopilot* pilot = Autopilot::Engage(*car);
  if (!pilot) return false;
  pilot->maxSpeed = OpponentSpeed();
  pilot->maxReverseSpeed = std::min(2.2f, OpponentSpeed());
  pilot->settleTime = 0;
  return true;
}
