// A headless level as the menu launches it, with the interface system installed on a 1920×1080
// screen so buttons are pressed by name exactly as a finger (or a script) would, the real car of
// the vehicle package, and a scriptable ad manager that can pay rewards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager_AdmobMediation.h"
#include "content/BuildList.h"
#include "content/level_cars.h"
#include "content/level_file.h"
#include "level/GameManager.h"
#include "level/GamePanelManager.h"
#include "level/HudManager.h"
#include "menu/MainMenuManager.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/screen.h"
#include "platform/ui_widgets.h"
#include "runtime/engine.h"
#include "runtime/headless_runner.h"
#include "runtime/physics_world.h"
#include "runtime/ui_system.h"
#include "state/GlobalManager.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

namespace hud_test {

// An ad manager whose rewarded ads pay when the test says so, and which counts what was asked.
class ScriptedAds : public engine::ComponentOf<ScriptedAds, AdsManager_AdmobMediation> {
 public:
  int rewardedCalls = 0;
  int interstitialShows = 0;
  int interstitialChecks = 0;
  bool interstitialLoaded = true;
  bool paysRewards = true;

  bool IsInterstitialLoaded(InterstitialType) const override {
    ++const_cast<ScriptedAds*>(this)->interstitialChecks;
    return interstitialLoaded;
  }
  void ShowInterstitial(InterstitialType, float) override { ++interstitialShows; }
  void RewardedAdCall() override {
    ++rewardedCalls;
    if (paysRewards) {
      GetRewards.Invoke();
      GetRewards.Clear();
    }
  }
};

class HudTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::PhysicsWorld world{engine};
  engine::HeadlessRunner runner{engine, 0.02f};
  engine::UiSystem ui;
  engine::ObjectHandle carTemplate;

  void SetUp() override {
    ResetSharedRunState();
    AdsManager_AdmobMediation::GetRewards.Clear();
    engine::Time::setTimeScale(1);
    engine::Screen::SetSize(1920, 1080);
    ui.Install();
    content::SetAssetRoot(CURBSIDE_ASSET_DIR);
    content::SetLevelFileOverride({});
    engine::SceneManager::SetBuildList(content::BuildList());
    carTemplate = content::LevelCarTemplate(0);
    GlobalManager::Player = carTemplate;
  }
  void TearDown() override {
    ui.Uninstall();
    engine::Screen::SetSize(1280, 720);
    AdsManager_AdmobMediation::GetRewards.Clear();
    ResetSharedRunState();
  }

  // Starts level `level` of `mode` as the menu would and runs until its controller has started.
  void StartLevel(const std::string& mode, int level, int coins = 100) {
    engine::PlayerPrefs::SetString(PrefKeys::Mode, mode);
    engine::PlayerPrefs::SetInt(PrefKeys::Coins, coins);
    MainMenuManager::currentLevel = level;
    const ModeEntry* entry = LevelRules::FindMode(mode);
    ASSERT_NE(entry, nullptr);
    engine::SceneManager::LoadScene(LevelRules::SceneFor(*entry, level));
    Frames(2);
  }
  // A scripted ad manager in the running scene, found by the game as the ad manager.
  ScriptedAds& AddAds() {
    auto* ads = engine::GameObject::Create("AdsManager")->AddComponent<ScriptedAds>();
    return *ads;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runner.Step(0.02f);
  }
  void Seconds(double s) { runner.RunFor(s); }
  int Scene() const { return engine::SceneManager::GetActiveScene().buildIndex; }
  int Coins() const { return engine::PlayerPrefs::GetInt(PrefKeys::Coins); }

  engine::ClickResult Click(std::string_view name) { return ui.ClickByName(name); }
  GameManager& gm() { return *GameManager::gm; }
  HudManager& hud() { return *HudManager::hud; }
  engine::GameObject* Find(std::string_view name) { return engine::GameObject::Find(name); }
  static bool Shown(const engine::ObjectHandle& h) { return h && h->activeInHierarchy(); }
  // The text of a panel's label at a child path.
  static std::string TextAt(engine::GameObject* panel, std::initializer_list<int> path) {
    engine::Transform* t = &panel->transform();
    for (int i : path) t = t->GetChild(i);
    auto* label = t->gameObject()->GetComponent<engine::Text>();
    return label ? label->text : "<no label>";
  }
};

}  // namespace hud_test
