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
#include "support/game_harness.h"
#include "support/scripted_ads.h"

namespace hud_test {

using testing_support::ScriptedAds;

class HudTest : public testing_support::GameTest {
 protected:
  engine::UiSystem ui;
  engine::ObjectHandle carTemplate;

  void SetUp() override {
    GameTest::SetUp();
    engine::Time::setTimeScale(1);
    engine::Screen::SetSize(1920, 1080);
    ui.Install();
    carTemplate = content::LevelCarTemplate(0);
    GlobalManager::Player = carTemplate;
  }
  void TearDown() override {
    ui.Uninstall();
    engine::Screen::SetSize(1280, 720);
    GameTest::TearDown();
  }

  // A scripted ad manager in the running scene, found by the game as the ad manager: its
  // interstitials are ready and its rewarded ads pay unless the test says otherwise.
  ScriptedAds& AddAds() {
    auto* ads = engine::GameObject::Create("AdsManager")->AddComponent<ScriptedAds>();
    ads->interstitialReady = true;
    ads->paysRewards = true;
    return *ads;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runner.Step(0.02f);
  }
  void Seconds(double s) { runner.RunFor(s); }
  int Scene() const { return engine::SceneManager::GetActiveScene().buildIndex; }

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
