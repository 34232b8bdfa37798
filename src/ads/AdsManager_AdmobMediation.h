// The ad manager: one surviving object that owns every ad format (five banner kinds, three
// interstitials, the app-open ad, the rewarded video and rewarded interstitial), makes the checks
// every ad operation needs (internet, start-up, free memory, ad unit validity) and keeps time,
// audio and banners right around full-screen ads. The only part of the game that talks to the ads
// SDK.
//
// Threads: the SDK's callbacks run on its own thread. There they only write the fields marked
// "SDK thread" below, which are atomics (single words written whole are still a data race in
// C++), and hand every step that touches the game to the main-thread dispatcher.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "ads/AdTypes.h"
#include "platform/atomic_shared_ptr.h"
#include "platform/cross_promotion.h"
#include "platform/engine.h"

class RunStateReset;

// The ad manager's configuration, set on the manager object by the scene: the ad unit IDs, which
// of them are offered, the switches and the memory floors. A copy of the manager takes all of it
// and nothing else.
struct AdsManagerConfig {
  std::string smallBannerID, smallBannerGamePlayID, largeBannerID, adaptiveBannerID, smartBannerID;
  std::string interstitialID, interstitialStaticID, interstitialWithoutFBID;
  std::string rewardedID, rewardedInterstitialID, appOpenID;
  bool isTestMode = false;
  bool isSmallBannerIdAvailable = false, isSmallBannerGamePlayIdAvailable = false, isLargeBannerIdAvailable = false,
       isAdaptiveBannerIdAvailable = false, isSmartBannerIdAvailable = false, isInterstitialIdAvailable = false,
       isInterstitialStaticIdAvailable = false, isInterstitial_withoutFB_IdAvailable = false,
       isRewardedVideoIdAvailable = false, isRewardedInterstitialIdAvailable = false, isAppOpenIdAvailable = false;
  bool isDebugLog = false;
  bool isBannerBGEnable = false;
  bool isMemoryThreshold = false;
  // Memory floors in MB: at or below, the operation is refused (or falls back).
  int NoInitilizationBelow = 200;
  int NoSmallBannerBelow = 250;
  int NoLargeBannerBelow = 250;
  int NoAnyInterstitialBelow = 300;
  int NoInterstitialStaticAbove = 400;
  int NoAnyRewardedBelow = 350;
  int NoRewardedInterstitialAbove = 450;
  int NoAppOpenBelow = 300;
  bool isLowMemoryAnalytics = true;
};

class AdsManager_AdmobMediation : public engine::ComponentOf<AdsManager_AdmobMediation>,
                                  public PromotionHost,
                                  public AdsManagerConfig {
 public:
  AdsManager_AdmobMediation();
  // A copy takes the configuration (AdsManagerConfig), none of the state.
  AdsManager_AdmobMediation(const AdsManager_AdmobMediation& other) : ComponentOf(other), AdsManagerConfig(other) {}
  ~AdsManager_AdmobMediation() override;

  // -- [SECTION] Ad objects (SDK thread: dropped by their own callbacks)
  template <class T>
  using Held = engine::AtomicSharedPtr<T>;
  Held<ads::BannerView> smallBannerView, smallBannerGamePlayView, largeBannerView, adaptiveBannerView, smartBannerView;
  Held<ads::InterstitialAd> interstitial, interstitialStatic, interstitial_withoutFB;
  Held<ads::RewardedAd> rewardedAd;
  Held<ads::RewardedInterstitialAd> rewardedInterstitialAd;
  Held<ads::AppOpenAd> appOpenAd;

  // -- [SECTION] State
  bool isInitilizingFromStart = false;
  std::atomic<InitilizeStatus> initilizeStatus{InitilizeStatus::None};  // SDK thread

  // Per banner kind: last position, show flag (the kind should be on screen), loaded flag (SDK thread).
  AdPosition lastSmallBannerPosition = AdPosition::Top;
  bool isSmallBannerShow = false;
  std::atomic<bool> isSmallBannerLoaded{false};
  AdPosition lastSmallBannerGamePlayPosition = AdPosition::Top;
  bool isSmallBannerGamePlayShow = false;
  std::atomic<bool> isSmallBannerGamePlayLoaded{false};
  AdPosition lastLargeBannerPosition = AdPosition::TopRight;
  bool isLargeBannerShow = false;
  std::atomic<bool> isLargeBannerLoaded{false};
  AdPosition lastAdaptiveBannerPosition = AdPosition::Bottom;
  bool isAdaptiveBannerShow = false;
  std::atomic<bool> isAdaptiveBannerLoaded{false};
  AdPosition lastSmartBannerPosition = AdPosition::Top;
  bool isSmartBannerShow = false;
  std::atomic<bool> isSmartBannerLoaded{false};

  const bool isBannerDestroyAndReload = false;
  const float bannerAutoDestroyTime = 30;
  // Shown since the last load, per kind in kind order (SDK thread).
  std::atomic<bool> isSmallBannerAtleastOneImpression{false}, isSmallBannerGamePlayAtleastOneImpression{false},
      isLargeBannerAtleastOneImpression{false}, isAdaptiveBannerAtleastOneImpression{false},
      isSmartBannerAtleastOneImpression{false};

  // Whether the next return to the foreground may show the app-open ad (SDK thread).
  std::atomic<bool> isAppOpenCanShow{true};
  float lastTimeScale = 1;
  bool lastAudioListenerState = false;

  engine::ObjectHandle LoadingAdsBGRef;
  // Set while banners are parked for a full-screen ad; brings them back afterwards.
  std::function<void(BannerType, AdPosition)> afterLoadingBannerShowAction;
  const float loadingAdTimeDelay = 0.2f;
  const int memoryThreshHold = 500;
  // kB, the "memavailable" figure of the last read.
  static long long memoryAvailable;
  static const std::regex re;
  bool isANRSupervisorInitilized = false;
  std::string ANRSupervisorClass;  // the bound class's name; empty until bound
  engine::ObjectHandle RewardedTimerRef;

  // Reward receivers: every handler runs once, on the main thread, when a rewarded ad pays; the
  // list is cleared 0.3 s of game time later. Any thread may add or remove.
  static engine::AtomicHandlerList GetRewards;

  // -- [SECTION] Operations the game calls
  // The manager. When none is recorded, the first one among the loaded scenes is recorded and kept
  // across scene changes; null when there is none (callers then skip their ad step).
  static AdsManager_AdmobMediation* Instance();
  // Whether free memory is at or below `threshold` MB (−1: memoryThreshHold). On: do not run.
  bool IsLowMemory(int threshold);
  // Runs `action` once after `delay` seconds of real time, on the main thread; a throw is dropped.
  void ActionsPerformWithDelay(std::function<void()> action, float delay) override;
  virtual void SetNull();
  void ShowMediationTestSuite() {}

  // Banners.
  virtual void ShowBanner(BannerType banner, AdPosition pos);
  void HideBanners();
  virtual void HideSmallBanner(bool isFromFocus);
  virtual void HideLargeBanner(bool isFromFocus);
  void HideAdaptiveBanner(bool isFromFocus);
  virtual void DestroyBannerAndReload(BannerType bannerType);
  void AfterLoadingBGBannerToShow() override;

  // Interstitials and the app-open ad.
  virtual void LoadInterstitial(InterstitialType type);
  virtual bool IsInterstitialLoaded(InterstitialType interstitialType) const;
  // `timeScaleAfter`: the game's time scale once the ad has gone.
  virtual void ShowInterstitial(InterstitialType type, float timeScaleAfter);
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  bool IsAppOpenAdLoaded() const { return appOpenAd.load() != nullptr; }
  void ShowLoadingAdBG() override;
  void HideLoadingAdBG() override;

  // Rewarded ads: SetNull, add the reward to GetRewards, then RewardedAdCall.
  virtual void RewardedAdCall();
  void LoadRewardedAd(RewardedType rewardedType);
  bool IsRewardedLoaded() const;
  void ShowRewardedAd();
  void GetRewardCustomCode();

  // -- [SECTION] Internal steps (public for the tests that check them)
  bool CheckInitialization(bool isCallingFromStartFunc);
  void InitializeAds(bool isCallingFromStartFunc);
  // The validity cache: the verdict for `type` is remembered in the save store for good.
  static bool IsValidID(std::string& ID, const std::string& type);
  static bool LoadMemoryInfo();
  bool LowMemoryAndEventSend(int threshold);
  // The "lowMemory" label of the "MemoryInfo" event for a low figure in kB ("less than 300").
  static std::string MemoryLabel(long long availableKB);
  void ShowDebugLog(const std::string& message);
  void ANRSupervisorObservation(ANRSupervisorObservingANRState state);
  void LoadBanner(BannerType banner, bool isShowAfterLoad);
  bool IsBannerLoaded(BannerType banner, bool isShowAfterLoad);
  void ShowSmallBanner(AdPosition pos);
  void ShowSmallBannerGamePlay(AdPosition pos);
  void ShowLargeBanner(AdPosition pos);
  void ShowAdaptiveBanner(AdPosition pos);
  void ShowSmartBanner(AdPosition pos);
  void HideSmallBannerGamePlay(bool isFromFocus);
  void HideSmartBanner(bool isFromFocus);
  void Load_Interstitial_Internal();
  void Load_Interstitial_withoutFB_Internal();
  void Load_Interstitial_static_Internal();
  bool IsInterstitialLoaded_internal(InterstitialType type) const;
  bool IsInterstitialLoaded(CustomNetworks networkType) const;
  bool IsAppOpenAdLoaded(CustomNetworks networkType) const;
  bool IsRewardedLoaded(CustomNetworks networkType) const;
  void CheckRequestAppOpenAdOrResessionAd();
  void OnAppStateChanged(ads::AppState state);
  engine::GameObject* LoadingAdBG();
  engine::GameObject* RewardedTimer();
  void GetReward();
  void RewardedInterstitialCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad, const ads::AdError* error);
  bool IsAdmobShowingFullScreenAd() const { return isAdmobShowingFullScreenAd_; }

  // -- [SECTION] Engine hooks
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

  // The label used for one banner kind in the validity cache ("Small Banner").
  static const char* ValidityLabel(BannerType banner);

 private:
  struct BannerKind;
  BannerKind Kind(BannerType banner);
  void ShowKind(BannerType banner, AdPosition pos);
  void HideKind(BannerType banner, bool isFromFocus);
  void MarkShown(BannerType banner, AdPosition pos, const char* logText);
  void RegisterBannerCallbacks(BannerType banner, ads::BannerView& view, bool fromShowPath);
  // The callbacks that every full-screen format shares: the ad leaves its slot when it closes or
  // fails to show, a failed show takes the cover down and brings the banners back, and its opening
  // keeps the app-open ad from the next return to the foreground.
  struct FullScreenCallbacks {
    std::string failedToShowLog;       // the debug line of a failed show, before the error; empty: none
    bool destroyOnFailedShow = false;  // a failed show also destroys the ad (the rewarded video)
    bool dropOnClose = true;
    bool holdsBackAppOpen = true;
  };
  template <class Ad>
  void WatchFullScreenAd(const std::shared_ptr<Ad>& ad, Held<Ad>& slot, FullScreenCallbacks how);
  void LoadInterstitialOfKind(InterstitialType type);
  void LoadInterstitialSlot(InterstitialType type);
  Held<ads::InterstitialAd>& HeldInterstitial(InterstitialType type);
  void ShowBannerBG(BannerType banner, AdPosition pos, const ads::AdSize& adSize);
  void HideBannerBG(const ads::AdSize& adSize);
  // The cover down, parked banners back and the time scale after the ad, when an ad did not show.
  void RestoreAfterFailedShow();
  // The time scale after a full-screen ad: 0 while a panel that stops the game is open, else the
  // after-ad value of the ad asked for last (`fallback` when none was asked for).
  void RestoreTimeScaleAfterAd(float fallback);
  // The child named `name`, else child `index` when it is named `nameAtIndex`; cached. An error
  // line names `what` when there is none.
  engine::GameObject* CachedChild(engine::ObjectHandle& cache, const char* name, int index, const char* nameAtIndex,
                                  const char* what);
  bool InternetReachable() const;
  engine::Routine StartUp();

  // Wraps an SDK callback: it runs only while this manager lives, and the manager's end waits for
  // one that is running. The only lock of the ad layer, and it guards lifetime, not fields.
  struct SdkGate {
    std::shared_mutex mutex;
    bool open = true;
  };
  template <class F>
  auto OnSdkThread(F f) {
    return [gate = gate_, f = std::move(f)](auto&&... args) {
      std::shared_lock lock(gate->mutex);
      if (gate->open) f(std::forward<decltype(args)>(args)...);
    };
  }
  // Hands a step to the main thread; skipped when the manager is gone by then.
  void OnMainThread(std::function<void(AdsManager_AdmobMediation&)> step);

  bool isAdmobShowingFullScreenAd_ = false;
  // Recorded when a full-screen show is accepted: the interstitial's after-ad time scale, the game's
  // own for the other kinds; cleared once the game has it back.
  std::optional<float> afterAdTimeScale_;
  engine::Handle<AdsManager_AdmobMediation> self_;  // set on waking; read by SDK callbacks
  std::shared_ptr<SdkGate> gate_ = std::make_shared<SdkGate>();
  std::vector<int> appStateTokens_;
  static engine::Handle<AdsManager_AdmobMediation> _instance;
  static const RunStateReset runStateReset_;
};
