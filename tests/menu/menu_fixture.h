// A fresh engine per test with the interface system, a build list of empty scenes named like the
// game's, the shared run state back at its start values, and scriptable stand-ins for the ad
// manager, the cross-promotion package, the analytics SDK and the quit plug-in.
#pragma once

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager_AdmobMediation.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "platform/analytics.h"
#include "support/analytics_log.h"
#include "support/scripted_ads.h"
#include "platform/cross_promotion.h"
#include "platform/quit_plugin.h"
#include "platform/screen.h"
#include "platform/ui_build.h"
#include "runtime/engine_fixture.h"
#include "runtime/ui_system.h"

using testing_support::ScriptedAds;

class ScriptedPromotion : public Vexa_Handler {
 public:
  bool ready = false;
  int shows = 0;
  bool IsInterstitualVexaLoaded() override { return ready; }
  void ShowInterstitialVexa(float) override { ++shows; }
};

struct MenuTest : EngineTest {
  engine::UiSystem ui;
  std::shared_ptr<ScriptedPromotion> promotion = std::make_shared<ScriptedPromotion>();
  // The wrapper's dependency check is answered only when a test says so.
  testing_support::AnalyticsLog analytics{{engine::DependencyStatus::Available, /*holdDependencyAnswers=*/true}};
  std::vector<int> loadedScenes;

  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(1920, 1080);
    ui.Install();
    Vexa_Handler::Install(promotion);
    std::vector<engine::SceneEntry> scenes;
    for (const char* name :
         {"Splash", "Loading", "Mainmenu", "Classic1", "Classic2", "Modern1", "Modern2", "Mission1", "Mission2",
          "TimeAttack", "Snow", "Quick1", "Quick2", "Challenge1", "Challenge2", "Opponent"})
      scenes.push_back({name, {}, {}});
    engine::SceneManager::SetBuildList(std::move(scenes));
    engine::SceneManager::AddSceneLoadedListener(
        [this](const engine::Scene& s) { loadedScenes.push_back(s.buildIndex); });
  }
  void TearDown() override {
    Vexa_Handler::Install(nullptr);
    AN_QuitHelper::Install(AN_QuitHelper::Desktop());
    engine::Screen::SetSize(1280, 720);
    EngineTest::TearDown();
  }

  // An ad manager in the running scene, found by the ad layer's accessor.
  ScriptedAds* AddAds() { return engine::GameObject::Create("AdsManager")->AddComponent<ScriptedAds>(); }
  // The analytics wrapper, initialised unless told otherwise.
  FirebaseAnalyticsManager* AddAnalytics(bool initialised = true) {
    auto* manager = engine::GameObject::Create("Analytics")->AddComponent<FirebaseAnalyticsManager>();
    manager->firebaseInitialized = initialised;
    return manager;
  }
  static engine::GameObject* Object(std::string name, engine::Transform* parent = nullptr, bool active = true) {
    engine::GameObject* o = engine::GameObject::Create(std::move(name), parent);
    o->SetActive(active);
    return o;
  }
  int activeScene() const { return engine::SceneManager::GetActiveScene().buildIndex; }
};
