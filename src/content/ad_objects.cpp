/*
 * Builds the ad objects that outlive scene changes: a manager with its ad unit settings, two
 * hidden full-screen covers beneath it, and a separate set-up object. BuildAdObjects returns the
 * live manager if there is one and builds the whole set otherwise. The covers start inactive and
 * wait for other code to show them.
 */
#include "content/ad_objects.h"

#include "ads/AdsManager_AdmobMediation.h"
#include "ads/BannerArea.h"
#include "ads/Timer.h"
#include "ads/_ads_manager.h"
#include "content/ui_style.h"

using namespace engine;
namespace st = content::style;

namespace content {

namespace {

// Draw order: over the game's interface, under the ad network's own ads.
constexpr int kCoverOrder = 900;

void Configure(AdsManager_AdmobMediation& m) {
  // The game's own ad units. This build runs on the test network, so test mode swaps in its test
  // units at start-up.
  m.smallBannerID = "ca-app-pub-7355140628117402/1000000001";
  m.smallBannerGamePlayID = "ca-app-pub-7355140628117402/1000000002";
  m.largeBannerID = "ca-app-pub-7355140628117402/1000000003";
  m.adaptiveBannerID = "ca-app-pub-7355140628117402/1000000004";
  m.smartBannerID = "ca-app-pub-7355140628117402/1000000005";
  m.interstitialID = "ca-app-pub-7355140628117402/2000000001";
  m.interstitialStaticID = "ca-app-pub-7355140628117402/2000000002";
  m.interstitialWithoutFBID = "ca-app-pub-7355140628117402/2000000003";
  m.rewardedID = "ca-app-pub-7355140628117402/3000000001";
  m.rewardedInterstitialID = "ca-app-pub-7355140628117402/3000000002";
  m.appOpenID = "ca-app-pub-7355140628117402/4000000001";
  m.isTestMode = true;
  // Pointers to the flags let one loop switch on each ad format. A new format needs its flag in
  // this list as well as its ID above.
  for (bool* flag : {&m.isSmallBannerIdAvailable, &m.isSmallBannerGamePlayIdAvailable, &m.isLargeBannerIdAvailable,
                     &m.isAdaptiveBannerIdAvailable, &m.isSmartBannerIdAvailable, &m.isInterstitialIdAvailable,
                     &m.isInterstitialStaticIdAvailable, &m.isInterstitial_withoutFB_IdAvailable,
                     &m.isRewardedVideoIdAvailable, &m.isRewardedInterstitialIdAvailable, &m.isAppOpenIdAvailable})
    *flag = true;
  m.isBannerBGEnable = true;
  m.isMemoryThreshold = true;
}

// A full-screen layer of its own, hidden until used.
Transform& Cover(const char* name, Transform& parent, int order) {
  // The cover has a Canvas of its own, so it carries its own sorting order. It is switched off at
  // the end, and what callers add beneath it afterwards stays hidden with it.
  GameObject* cover = GameObject::Create(name, &parent);
  cover->AddComponent<RectTransform>();
  cover->AddComponent<Canvas>()->sortingOrder = order;
  st::MakeModal(cover);
  cover->SetActive(false);
  return cover->transform();
}

void LoadingCover(Transform& manager) {
  Transform& cover = Cover("loadingAdBG", manager, kCoverOrder);
  ui::CreateText("Text", cover, ui::Place::At({0.5f, 0.5f}, {0, 0}, {1200, 120}), "LOADING AD...", 64, st::kText,
                 TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
}

void RewardCountdown(Transform& manager) {
  // Order 910 puts the countdown above the loading cover at 900 if both are shown.
  Transform& cover = Cover("RewardedTimer", manager, kCoverOrder + 10);
  UiImage* card = st::Card("Card", cover, ui::Place::At({0.5f, 0.5f}, {0, 0}, {1000, 520}));
  ui::CreateText("Title", card->transform(), ui::Place::At({0.5f, 1}, {0, -50}, {900, 90}, {0.5f, 1}),
                 "PLEASE WAIT", 64, st::kText, TextAnchor::MiddleCenter, true)
      ->raycastTarget = false;
  ui::CreateText("Note", card->transform(), ui::Place::At({0.5f, 1}, {0, -150}, {900, 80}, {0.5f, 1}),
                 "Your video is on its way", 40, st::kMuted, TextAnchor::MiddleCenter)
      ->raycastTarget = false;
  Text* count = ui::CreateText("timerText", card->transform(), ui::Place::At({0.5f, 0}, {0, 60}, {400, 180}, {0.5f, 0}),
                               "07", 140, st::kGold, TextAnchor::MiddleCenter, true);
  count->raycastTarget = false;
  // The countdown starts each time its object is shown.
  cover.gameObject()->AddComponent<Timer>()->timerText = count->gameObject();
}

}  // namespace

AdsManager_AdmobMediation* BuildAdObjects() {
  // The first manager survives scene changes, so a second call, for example when the first scene
  // is built again, must not create a duplicate.
  if (AdsManager_AdmobMediation* live = AdsManager_AdmobMediation::Instance()) return live;
  GameObject* object = GameObject::Create("AdsManager");
  DontDestroyOnLoad(object);
  auto* manager = object->AddComponent<AdsManager_AdmobMediation>();
  Configure(*manager);
  object->AddComponent<BannerArea>();
  // Child order matters: this becomes child 0 and the countdown child 1, so swapping the two calls
  // would break code that relies on those positions.
  LoadingCover(object->transform());
  RewardCountdown(object->transform());
  GameObject* setup = GameObject::Create("AdsSetup");
  // Needs its own DontDestroyOnLoad because it is a root object and not a child of the manager.
  DontDestroyOnLoad(setup);
  setup->AddComponent<_ads_manager>();
  return manager;
}

}  // namespace content
