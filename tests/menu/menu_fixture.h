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
#include "platform/cross_promotion.h"
#include "platform/quit_plugin.h"
#include "platform/screen.h"
#include "platform/ui_build.h"
#include "runtime/engine_fixture.h"
#include "runtime/ui_system.h"
#include "state/RunState.h"

// An ad manager that records every call and whose interstitial and rewarded results the test sets.
class ScriptedAds : public engine::ComponentOf<ScriptedAds, AdsManager_AdmobMediation> {
 public:
  std::vector<std::string> calls;
  bool interstitialReady = false;
  bool withoutFBReady = false;

  bool IsInterstitialLoaded(InterstitialType type) const override {
    return type == InterstitialType::interstitial_withoutFB ? withoutFBReady : interstitialReady;
  }
  void LoadInterstitial(InterstitialType type) override { calls.push_back("Load " + Kind(type)); }
  void ShowInterstitial(InterstitialType type, float scale) override {
    calls.push_back("Show " + Kind(type) + " " + std::to_string(int(scale * 10)));
  }
  void ShowBanner(BannerType type, AdPosition position) override {
    calls.push_back("Banner " + Banner(type) + " " + Position(position));
  }
  void HideSmallBanner(bool) override { calls.push_back("HideSmall"); }
  void HideLargeBanner(bool) override { calls.push_back("HideLarge"); }
  void DestroyBannerAndReload(BannerType type) override { calls.push_back("Reload " + Banner(type)); }
  void RewardedAdCall() override { calls.push_back("Rewarded"); }
  void SetNull() override {
    calls.push_back("SetNull");
    AdsManager_AdmobMediation::SetNull();
  }

  // The rewarded ad ends: earned runs the registered handlers once, as the network does.
  void FinishRewarded(bool earned) {
    if (!earned) return;
    GetRewards.Invoke();
    GetRewards.Clear();
  }
  int Count(std::string_view call) const { return int(std::count(calls.begin(), calls.end(), call)); }
  int Shows() const { return Count("Show interstitial 10"); }

 private:
  static std::string Kind(InterstitialType t) {
    switch (t) {
      case InterstitialType::interstitial:
        return "interstitial";
      case InterstitialType::interstitialStatic:
        return "interstitialStatic";
      case InterstitialType::interstitial_withoutFB:
        return "interstitial_withoutFB";
    }
    return "?";
  }
  static std::string Banner(BannerType t) {
    return t == BannerType::SmallBannerType ? "Small" : t == BannerType::LargeBannerType ? "Large" : "Other";
  }
  static std::string Position(AdPosition p) {
    return p == AdPosition::Top ? "Top" : p == AdPosition::TopRight ? "TopRight" : "Other";
  }
};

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
    ResetSharedRunState();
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
    ResetSharedRunState();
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
