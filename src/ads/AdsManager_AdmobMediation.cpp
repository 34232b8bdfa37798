// [SECTION] index: lifetime and start-up · guards (internet, start-up, validity, memory) · debug log
// and delayed actions · pause and focus · banners · interstitials and the app-open ad · rewarded ads.
#include "ads/AdsManager_AdmobMediation.h"

#include <algorithm>
#include <iterator>
#include <cctype>

#include "platform/analytics.h"
#include "platform/atomic_shared_ptr.h"
#include "platform/audio.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"
#include "state/StopsGameClock.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

// StartUp writes these units over the configured ID fields when isTestMode is set. The banner unit
// serves all five banner kinds, and kTestInterstitialID serves both interstitial and
// interstitial_withoutFB.
constexpr const char* kTestBannerID = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitialID = "ca-app-pub-3940256099942544/8691691433";
constexpr const char* kTestInterstitialStaticID = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedID = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitialID = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kTestAppOpenID = "ca-app-pub-3940256099942544/3419835294";

// Order matters where a loop stops at the first kind whose show flag is set: OnApplicationFocus
// and AfterLoadingBGBannerToShow bring back only that one. With both the small and the large flag
// set, the small banner returns.
constexpr BannerType kBannerOrder[] = {BannerType::SmallBannerType, BannerType::SmallBannerGamePlayType,
                                       BannerType::LargeBannerType, BannerType::AdaptiveBannerType,
                                       BannerType::SmartBannerType};

// An enum class can hold a value outside its enumerators after a cast, and Kind would treat such a
// value as the small banner. Callers test here first so that a bad value touches no banner. The
// bound 4 is the last enumerator and has to grow with the enum, as does kBannerOrder.
bool IsBannerType(BannerType b) { return int(b) >= 0 && int(b) <= 4; }

// The name serves twice: as the PlayerPrefs key of the ID's cached verdict and as the start of the
// log lines. Callers build a std::string from the bare pointer, so the keys must be
// null-terminated.
const char* InterstitialName(InterstitialType t) {
  switch (t) {
    case InterstitialType::interstitial: return PrefKeys::AdInterstitial.data();
    case InterstitialType::interstitialStatic: return PrefKeys::AdInterstitialStatic.data();
    case InterstitialType::interstitial_withoutFB: return PrefKeys::AdInterstitialWithoutFB.data();
  }
  return PrefKeys::AdInterstitial.data();
}

// Any value other than rewardedInterstitial gets the video name, including one outside the enum.
const char* RewardedName(RewardedType t) {
  return t == RewardedType::rewardedInterstitial ? PrefKeys::AdRewardedInterstitial.data() : PrefKeys::AdRewardedVideo.data();
}

// Stores `value` in `field` only while it still holds `expected`: a late callback of an old ad
// never drops the ad that replaced it.
template <class T>
void DropIfHeld(engine::AtomicSharedPtr<T>& field, const std::shared_ptr<T>& expected) {
  // A failed compare-exchange overwrites its first argument, so a copy is passed and the caller's
  // pointer stays intact. If ad A closes after B was stored, the comparison with A fails and B
  // stays. An expired weak pointer arrives here as null, which matches only an empty field and so
  // changes nothing.
  std::shared_ptr<T> current = expected;
  field.compare_exchange_strong(current, nullptr);
}

template <class T>
bool LoadedIn(const engine::AtomicSharedPtr<T>& field) {
  // One load gives a strong reference, so the ad tested for null is the one asked for its state,
  // even if another thread empties the field in between.
  auto ad = field.load();
  return ad && ad->IsLoaded();
}

}  // namespace

// Finds the first run of digits in a memory info line; LoadMemoryInfo stores it as kilobytes in
// memoryAvailable.
const std::regex AdsManager_AdmobMediation::re("\\d+");
long long AdsManager_AdmobMediation::memoryAvailable = 0;
engine::AtomicHandlerList AdsManager_AdmobMediation::GetRewards;
engine::Handle<AdsManager_AdmobMediation> AdsManager_AdmobMediation::_instance;
// Statics of one source file are initialised in the order of their definitions. This object takes
// the three above it as arguments, so it has to stay below them.
const RunStateReset AdsManager_AdmobMediation::runStateReset_(GetRewards, _instance, memoryAvailable);

// Names the first 50 MB step that lies above the amount. 120000 KB is not below 50 or 100 MB
// (51200 and 102400 KB) but is below 150 MB (153600 KB), giving "less than 150". An amount exactly
// on a step falls into the next one, and 512000 KB or more gives the last text.
std::string AdsManager_AdmobMediation::MemoryLabel(long long availableKB) {
  for (int mb = 50; mb <= 500; mb += 50)
    if (availableKB < mb * 1024LL) return "less than " + std::to_string(mb);
  return "greater than 500";
}

// The fields of one banner kind, and its texts.
struct AdsManager_AdmobMediation::BannerKind {
  // The pointers lead into the manager's own fields, so a BannerKind must not outlive it. Steps
  // that run later therefore call Kind again on the manager they are given instead of keeping this
  // struct.
  std::string* id;
  // A copy taken when Kind was called, unlike the flags reached through the pointers below.
  bool available;
  Held<ads::BannerView>* view;
  bool* show;
  std::atomic<bool>* loaded;
  AdPosition* last;
  std::atomic<bool>* impression;
  ads::AdSize size;
  // Megabytes for IsLowMemory: at or below this amount ShowKind creates no new view of the kind.
  int floor;
  std::string_view label;  // the key of its validity cache
  const char* showText;
  const char* createText;
  const char* hideText;
  // The loaded and failed texts exist twice because RegisterBannerCallbacks logs a different one
  // for a view created by ShowKind than for one created by LoadBanner.
  const char* loadedShowPath;
  const char* failedShowPath;
  const char* loadedLoadPath;
  const char* failedLoadPath;
};

// Builds the struct by position, so the values must follow the order of its fields. Neighbours of
// the same type, such as the seven texts, can be swapped without a compile error. A new banner
// kind needs a case here, in ValidityLabel, in kBannerOrder and in IsBannerType.
AdsManager_AdmobMediation::BannerKind AdsManager_AdmobMediation::Kind(BannerType banner) {
  switch (banner) {
    case BannerType::SmallBannerGamePlayType:
      return {&smallBannerGamePlayID, isSmallBannerGamePlayIdAvailable, &smallBannerGamePlayView,
              &isSmallBannerGamePlayShow, &isSmallBannerGamePlayLoaded, &lastSmallBannerGamePlayPosition,
              &isSmallBannerGamePlayAtleastOneImpression, ads::AdSize::Banner(), NoSmallBannerBelow,
              PrefKeys::AdSmallBannerGamePlay, "Show SmallBannerGamePlay : ", "Create SmallBannerGamePlay : ",
              "Hide SmallBannerGamePlay", "SmallBannerGamePlay Loaded", "SmallBannerGamePlay Failed To Load",
              "SmallBannerGamePlay Loaded", "SmallBannerGamePlay Failed To Load"};
    case BannerType::LargeBannerType:
      return {&largeBannerID, isLargeBannerIdAvailable, &largeBannerView, &isLargeBannerShow, &isLargeBannerLoaded,
              &lastLargeBannerPosition, &isLargeBannerAtleastOneImpression, ads::AdSize::MediumRectangle(),
              NoLargeBannerBelow, PrefKeys::AdLargeBanner, "Show LargeBanner : ", "Create LargeBanner : ", "Hide LargeBanner",
              "Large Banner Loaded", "LargeBanner Failed To Load", "LargeBanner Loaded", "LargeBanner Failed To Load"};
    case BannerType::AdaptiveBannerType:
      return {&adaptiveBannerID, isAdaptiveBannerIdAvailable, &adaptiveBannerView, &isAdaptiveBannerShow,
              &isAdaptiveBannerLoaded, &lastAdaptiveBannerPosition, &isAdaptiveBannerAtleastOneImpression,
              ads::AdSize::AnchoredAdaptive(ads::AdSize::kFullWidth), NoSmallBannerBelow, PrefKeys::AdAdaptiveBanner,
              "Show AdaptiveBanner : ", "Create Adaptive Banner : ", "Hide Adaptive Banner", "Adaptive Banner Loaded",
              "Adaptive Banner Failed To Load", "AdaptiveBanner Loaded", "AdaptiveBanner Failed To Load"};
    case BannerType::SmartBannerType:
      return {&smartBannerID, isSmartBannerIdAvailable, &smartBannerView, &isSmartBannerShow, &isSmartBannerLoaded,
              &lastSmartBannerPosition, &isSmartBannerAtleastOneImpression, ads::AdSize::SmartBanner(),
              NoSmallBannerBelow, PrefKeys::AdSmartBanner, "Show SmartBanner : ", "Create SmartBanner : ", "Hide Smart Banner",
              "Smart Banner Loaded", "Smart Banner Failed To Load", "SmartBanner Loaded", "SmartBanner Failed To Load"};
    // Leaves the switch for the return below, which also serves values outside the enum.
    case BannerType::SmallBannerType:
      break;
  }
  return {&smallBannerID, isSmallBannerIdAvailable, &smallBannerView, &isSmallBannerShow, &isSmallBannerLoaded,
          &lastSmallBannerPosition, &isSmallBannerAtleastOneImpression, ads::AdSize::Banner(), NoSmallBannerBelow,
          PrefKeys::AdSmallBanner, "Show SmallBanner : ", "Create SmallBanner : ", "Hide Small Banner", "SmallBanner Loaded",
          "SmallBanner Failed To Load", "SmallBanner Loaded", "SmallBanner Failed To Load"};
}

// Gives the same keys as the label field filled in by Kind, without reading any field of the
// manager. The two lists must stay in step, because IsValidID stores its verdict under that label.
// A value outside the enum gives an empty key.
const char* AdsManager_AdmobMediation::ValidityLabel(BannerType banner) {
  switch (banner) {
    case BannerType::SmallBannerType: return PrefKeys::AdSmallBanner.data();
    case BannerType::SmallBannerGamePlayType: return PrefKeys::AdSmallBannerGamePlay.data();
    case BannerType::LargeBannerType: return PrefKeys::AdLargeBanner.data();
    case BannerType::AdaptiveBannerType: return PrefKeys::AdAdaptiveBanner.data();
    case BannerType::SmartBannerType: return PrefKeys::AdSmartBanner.data();
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Lifetime and start-up

AdsManager_AdmobMediation::AdsManager_AdmobMediation() = default;

AdsManager_AdmobMediation::~AdsManager_AdmobMediation() {
  {
    // Waits for an SDK callback of this manager that is running now; none starts afterwards.
    std::unique_lock lock(gate_->mutex);
    gate_->open = false;
  }
  // LoadAppOpenAd adds a token for each subscription it makes, so there may be several to give
  // back.
  for (int token : appStateTokens_) ads::AppStateEventNotifier::Unsubscribe(token);
  // Another manager may have become the host, and its registration must survive this one's end.
  if (Vexa_Handler::Host() == this) Vexa_Handler::SetHost(nullptr);
}

// Returns the known manager, or looks one up in the scene, keeps it across scene loads and
// remembers it. With no manager in the scene the result is null and nothing is cached, so the next
// call searches again.
AdsManager_AdmobMediation* AdsManager_AdmobMediation::Instance() {
  if (AdsManager_AdmobMediation* live = _instance.get()) return live;
  AdsManager_AdmobMediation* found = engine::FindObjectOfType<AdsManager_AdmobMediation>();
  if (found) {
    engine::DontDestroyOnLoad(found->gameObject());
    _instance = found;
  }
  return found;
}

void AdsManager_AdmobMediation::Awake() {
  // Set before the early return because OnMainThread reaches the manager through self_: a second
  // manager needs it for its own callbacks although it never becomes _instance.
  self_ = this;
  if (_instance.get()) return;  // a later manager neither replaces the first nor goes away
  _instance = this;
  engine::DontDestroyOnLoad(gameObject());
  Vexa_Handler::SetHost(this);
}

void AdsManager_AdmobMediation::Start() { StartCoroutine(StartUp()); }

// The wait comes first, then the ID swap, then the SDK start. The swap must precede
// CheckInitialization because the loads that follow a successful start read these ID fields.
engine::Routine AdsManager_AdmobMediation::StartUp() {
  co_await engine::WaitForSeconds(0.1f);
  if (isTestMode) {
    for (std::string* id : {&smallBannerID, &smallBannerGamePlayID, &largeBannerID, &adaptiveBannerID, &smartBannerID})
      *id = kTestBannerID;
    interstitialID = kTestInterstitialID;
    interstitialWithoutFBID = kTestInterstitialID;
    interstitialStaticID = kTestInterstitialStaticID;
    rewardedID = kTestRewardedID;
    rewardedInterstitialID = kTestRewardedInterstitialID;
    appOpenID = kTestAppOpenID;
  }
  // The result is of no use here: a call that starts the SDK returns false, and the first loads
  // are scheduled by the callback in InitializeAds.
  CheckInitialization(true);
}

void AdsManager_AdmobMediation::OnDisable() {
  // Every pending delayed action goes, the start-up wait and a reward still to be paid included.
  CancelInvoke();
  StopAllCoroutines();
}

void AdsManager_AdmobMediation::OnDestroy() {
  // Only the registered manager clears the handle; the end of a later one leaves the first in
  // place.
  if (_instance.get() == this) _instance = nullptr;
}

void AdsManager_AdmobMediation::OnMainThread(std::function<void(AdsManager_AdmobMediation&)> step) {
  // Carries a handle instead of this, since the manager may be destroyed between posting and
  // running. The handle then yields null and the step is dropped. Steps should work on the
  // reference they receive and not capture the manager themselves.
  ads::MobileAds::RunOnMainThread([self = self_, step = std::move(step)] {
    if (AdsManager_AdmobMediation* manager = self.get()) step(*manager);
  });
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Guards: internet, start-up, ad unit validity, free memory

bool AdsManager_AdmobMediation::InternetReachable() const {
  return engine::device().internetReachability() != engine::NetworkReachability::NotReachable;
}

// True only when the SDK is already up. In the None and Failed states the call may start an
// attempt but still returns false, so the show or load that asked is dropped and has to be
// requested again later. While an attempt runs, further calls just return false.
bool AdsManager_AdmobMediation::CheckInitialization(bool isCallingFromStartFunc) {
  switch (initilizeStatus.load()) {
    case InitilizeStatus::Initilized:
      return true;
    case InitilizeStatus::None:
    case InitilizeStatus::Failed:
      // Offline or low on memory, the status stays as it is, so a later call comes back to this
      // test.
      if (InternetReachable() && !IsLowMemory(NoInitilizationBelow)) InitializeAds(isCallingFromStartFunc);
      return false;
    case InitilizeStatus::Initilizing:
      return false;
  }
  return false;
}

void AdsManager_AdmobMediation::InitializeAds(bool isCallingFromStartFunc) {
  // Only the start-up routine may make the first attempt.
  if (!isInitilizingFromStart && !isCallingFromStartFunc) return;
  // Set before Initialize is called, so that a request arriving while the SDK starts finds
  // Initilizing and does not start it a second time.
  initilizeStatus = InitilizeStatus::Initilizing;
  // From now on ordinary show and load calls may start another attempt too, should this one end as
  // Failed.
  isInitilizingFromStart = true;
  ShowDebugLog("Initilizing...");
#if defined(__APPLE__)
  ads::MobileAds::SetiOSAppPauseOnBackground(true);
#endif
  try {
    ads::MobileAds::Initialize(OnSdkThread([this, isCallingFromStartFunc](std::shared_ptr<const ads::InitializationStatus> status) {
      if (!status) {
        // Failed is a state CheckInitialization leaves again: the next request that finds internet
        // and memory starts a new attempt.
        initilizeStatus = InitilizeStatus::Failed;
        return;
      }
      // Adapter states are only logged. An adapter that is not ready does not keep the status from
      // becoming Initilized.
      for (const auto& [name, adapter] : status->adapters)
        ShowDebugLog("Adapter: " + name + (adapter.state == ads::AdapterState::Ready ? " initialized." : " not ready."));
      // The status changes on the main thread, in the same step that schedules the first loads, so
      // these find the SDK ready when their delays end.
      OnMainThread([isCallingFromStartFunc](AdsManager_AdmobMediation& m) {
        m.initilizeStatus = InitilizeStatus::Initilized;
        m.ShowDebugLog("Initilized");
        // Only the start-up attempt preloads ads. After a later retry succeeds, loading is left to
        // whoever asks next.
        if (!isCallingFromStartFunc) return;
        engine::Handle<AdsManager_AdmobMediation> self(&m);
        m.ActionsPerformWithDelay([self] { if (self) self->CheckRequestAppOpenAdOrResessionAd(); }, 0.1f);
        // The small banner is preloaded hidden, well after the app-open or interstitial request at
        // 0.1 seconds.
        m.ActionsPerformWithDelay([self] { if (self) self->LoadBanner(BannerType::SmallBannerType, false); }, 4.0f);
      });
    }));
  } catch (...) {
    // The status stays Initilizing: no load starts for the rest of the run.
  }
}

// The first verdict on an ID is stored in PlayerPrefs under type. As long as that key exists,
// later calls return the stored verdict without looking at the ID, so a changed ID is judged again
// only once the key is gone.
bool AdsManager_AdmobMediation::IsValidID(std::string& ID, const std::string& type) {
  if (PlayerPrefs::HasKey(type)) return PlayerPrefs::GetInt(type) != 0;
  // Works on the caller's own field: spaces typed into the configured ID are gone when the ad
  // object is then created from it.
  std::erase(ID, ' ');
  if (ID.starts_with("ca-app-pub-")) {
    PlayerPrefs::SetInt(type, 1);
    return true;
  }
  engine::log::Error("Invalid ID Found Against '{}'", type);
  PlayerPrefs::SetInt(type, 0);
  return false;
}

// Reads the memory info line by line and keeps the figure of the available-memory line:
// "MemAvailable:  204900 kB" folds to "memavailable:204900kb", matches, and stores 204900. True
// means that the text was read, not that such a line was found; without one, memoryAvailable keeps
// its earlier value.
bool AdsManager_AdmobMediation::LoadMemoryInfo() {
  try {
    std::unique_ptr<std::istream> in = engine::device().OpenMemoryInfo();
    if (!in) return false;
    std::string line;
    while (std::getline(*in, line)) {
      std::string folded;
      for (char c : line)
        if (c != ' ') folded += char(std::tolower(static_cast<unsigned char>(c)));
      if (folded.find("memavailable") == std::string::npos) continue;
      std::smatch digits;
      // The digits come from the unfolded line. A number too large for long long makes stoll
      // throw, which ends in the false below.
      if (std::regex_search(line, digits, re)) memoryAvailable = std::stoll(digits.str());
    }
    return true;
  } catch (...) {
    return false;
  }
}

// The threshold is in megabytes and counts as low itself. With a threshold of 200, 204900 KB
// divides down to 200 and is low, while 205824 KB gives 201 and is not. Passing -1 selects
// memoryThreshHold. Memory that cannot be read counts as enough, but an exception counts as low.
bool AdsManager_AdmobMediation::IsLowMemory(int threshold) {
#if defined(__APPLE__)
  return false;
#endif
  if (!isMemoryThreshold) return false;
  try {
    // With analytics on, each check that gets here also logs an event, so asking twice reports
    // twice.
    if (isLowMemoryAnalytics) return LowMemoryAndEventSend(threshold);
    if (threshold == -1) threshold = memoryThreshHold;
    if (!LoadMemoryInfo()) return false;
    return threshold >= memoryAvailable / 1024;
  } catch (...) {
    return true;
  }
}

// Makes the same comparison as IsLowMemory and reports it. With 120000 KB free and a threshold of
// 150, freeMB is 117, so the result is low and the label "less than 150". If the memory info
// cannot be read, the label stays "defaultValue" and the result is not low.
bool AdsManager_AdmobMediation::LowMemoryAndEventSend(int threshold) {
  try {
    bool low = false;
    std::string label = "defaultValue";
    if (LoadMemoryInfo()) {
      if (threshold == -1) threshold = memoryThreshHold;
      long long freeMB = memoryAvailable / 1024;
      low = freeMB <= threshold;
      label = low ? MemoryLabel(memoryAvailable) : "greater than 500";
    }
    if (isLowMemoryAnalytics) engine::FirebaseAnalytics::LogEvent("MemoryInfo", {{"lowMemory", label}});
    return low;
  } catch (...) {
    return true;
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Debug log, delayed actions, hang watch

void AdsManager_AdmobMediation::ShowDebugLog(const std::string& message) {
  if (!isDebugLog) return;
  // Lines may come from the SDK's thread: they are written on the main thread.
  ads::MobileAds::RunOnMainThread([line = "Admob Log :" + message] { engine::log::Info("{}", line); });
}

void AdsManager_AdmobMediation::ActionsPerformWithDelay(std::function<void()> action, float delay) {
  // The delayed steps of the manager share this one path, and OnDisable cancels those still
  // waiting. Callers capture a Handle and test it when the action runs, because the manager may
  // have gone by then.
  InvokeRealtime("ActionsPerformWithDelay", delay, [action = std::move(action)] {
    try {
      action();
    } catch (...) {
      // Dropped: the next scheduled actions still run.
    }
  });
}

void AdsManager_AdmobMediation::ANRSupervisorObservation(ANRSupervisorObservingANRState state) {
  // This platform has no native hang watcher: the binding is by name and the calls do nothing.
  if (!isANRSupervisorInitilized) {
    ANRSupervisorClass = "ANRSupervisor";
    ShowDebugLog("ANRSupervisor create");
    isANRSupervisorInitilized = true;
  }
  if (state == ANRSupervisorObservingANRState::Start) ShowDebugLog("ANRSupervisor start");
  if (state == ANRSupervisorObservingANRState::Stop) ShowDebugLog("ANRSupervisor stop");
}

// ---------------------------------------------------------------------------------------------
// [SECTION] App pause and focus

void AdsManager_AdmobMediation::OnApplicationPause(bool paused) {
  if (paused) {
    // Saved for the resume below. ShowInterstitial sets its timeScaleAfter before the ad is shown,
    // so a pause caused by that ad saves the wanted value and not the one from before the call.
    lastTimeScale = engine::Time::timeScale();
    engine::Time::setTimeScale(0);
    lastAudioListenerState = engine::AudioListener::pause();
    engine::AudioListener::SetPause(true);
    return;
  }
  // The resume has three cases, told apart by the cover and isAdmobShowingFullScreenAd_. The flag
  // is set together with the cover and cleared around the delayed Show call. Cover up with the
  // flag set means the ad is still to come; cover up with the flag clear means it has been shown.
  GameObject* cover = LoadingAdBG();
  if (cover && cover->activeSelf() && isAdmobShowingFullScreenAd_) {
    // Back before the pending show call: the ad is still to come.
    engine::Time::setTimeScale(lastTimeScale);
    return;
  }
  if (cover && cover->activeSelf()) {
    // A full-screen ad has just closed.
    HideLoadingAdBG();
    engine::Handle<AdsManager_AdmobMediation> self(this);
    ActionsPerformWithDelay([self] {
      if (!self) return;
      self->AfterLoadingBGBannerToShow();
      // Decided now, not when the ad closed: a panel opened meanwhile keeps the game still.
      self->RestoreTimeScaleAfterAd(self->lastTimeScale);
    }, 0.1f);
    engine::AudioListener::SetPause(lastAudioListenerState);
    return;
  }
  // No cover up (or none found): restore both; the time scale too when the cover is missing.
  engine::Time::setTimeScale(lastTimeScale);
  engine::AudioListener::SetPause(lastAudioListenerState);
}

void AdsManager_AdmobMediation::OnApplicationFocus(bool focused) {
  if (!focused) {
    // Hiding with isFromFocus set keeps the show flags, which is how the branch below knows what
    // to bring back.
    for (BannerType b : kBannerOrder)
      if (*Kind(b).show) HideKind(b, true);
    return;
  }
  if (afterLoadingBannerShowAction) return;  // the full-screen flow brings the banners back
  for (BannerType b : kBannerOrder) {
    if (!*Kind(b).show) continue;
    // Goes through ShowBanner, which hides the other kinds and clears their flags, so a single
    // banner is left after the focus returns.
    ShowBanner(b, *Kind(b).last);
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Banners

void AdsManager_AdmobMediation::ShowBanner(BannerType banner, AdPosition pos) {
  if (!IsBannerType(banner)) return;
  // One banner at a time: the others are hidden and lose their show flag, so neither a focus
  // change nor the end of an ad brings them back.
  for (BannerType other : kBannerOrder)
    if (other != banner && *Kind(other).show) HideKind(other, false);
  // These three kinds must have loaded before they are shown. The adaptive and smart banners go
  // straight to ShowKind, which creates the view when there is none.
  bool loadsFirst = banner == BannerType::SmallBannerType || banner == BannerType::SmallBannerGamePlayType ||
                    banner == BannerType::LargeBannerType;
  BannerKind kind = Kind(banner);
  if (loadsFirst && !kind.loaded->load()) {
    // Created at the kind's last position; the requested one is not used.
    LoadBanner(banner, true);
    return;
  }
  // Center stands for "where it was last": a kind last shown at the top and now requested with
  // Center appears at the top again.
  ShowKind(banner, pos == AdPosition::Center ? *kind.last : pos);
}

// This call and the four after it skip ShowBanner: they leave the other kinds on screen and take
// Center literally.
void AdsManager_AdmobMediation::ShowSmallBanner(AdPosition pos) { ShowKind(BannerType::SmallBannerType, pos); }
void AdsManager_AdmobMediation::ShowSmallBannerGamePlay(AdPosition pos) { ShowKind(BannerType::SmallBannerGamePlayType, pos); }
void AdsManager_AdmobMediation::ShowLargeBanner(AdPosition pos) { ShowKind(BannerType::LargeBannerType, pos); }
void AdsManager_AdmobMediation::ShowAdaptiveBanner(AdPosition pos) { ShowKind(BannerType::AdaptiveBannerType, pos); }
void AdsManager_AdmobMediation::ShowSmartBanner(AdPosition pos) { ShowKind(BannerType::SmartBannerType, pos); }

void AdsManager_AdmobMediation::ShowKind(BannerType banner, AdPosition pos) {
  try {
    BannerKind kind = Kind(banner);
    if (!InternetReachable() || !CheckInitialization(false) || !(kind.available || isTestMode)) return;
    // A view that already exists is only moved and shown. The memory and ID checks below apply to
    // creating one.
    if (auto view = kind.view->load()) {
      view->SetPosition(pos);
      view->Show();
      MarkShown(banner, pos, kind.showText);
      return;
    }
    if (IsLowMemory(kind.floor) || !IsValidID(*kind.id, std::string(kind.label))) return;
    auto view = std::make_shared<ads::BannerView>(*kind.id, kind.size, pos);
    // The callbacks are attached and the view is stored before LoadAd, so a result that comes at
    // once finds its handlers, and the comparison with the held view succeeds.
    RegisterBannerCallbacks(banner, *view, true);
    kind.view->store(view);
    view->LoadAd({});
    // The SDK shows the new view by itself once it has loaded.
    MarkShown(banner, pos, kind.createText);
  } catch (...) {
  }
}

void AdsManager_AdmobMediation::MarkShown(BannerType banner, AdPosition pos, const char* logText) {
  BannerKind kind = Kind(banner);
  *kind.show = true;
  // DestroyBannerAndReload replaces a view only if this mark is set, so a preload nobody has seen
  // is not thrown away.
  if (isBannerDestroyAndReload) *kind.impression = true;
  *kind.last = pos;
  // A view still loading shows nothing yet: its backdrop comes when it has loaded.
  if (kind.loaded->load()) ShowBannerBG(banner, pos, kind.size);
  ShowDebugLog(std::string(logText) + std::string(ads::PositionName(pos)));
}

void AdsManager_AdmobMediation::LoadBanner(BannerType banner, bool isShowAfterLoad) {
  if (!InternetReachable() || !CheckInitialization(false)) return;
  if (!IsBannerType(banner)) return;
  BannerKind kind = Kind(banner);
  // A held view blocks a second request whether it has loaded or is still loading. A failed load
  // empties the field and so makes room for the next attempt.
  if ((!kind.available && !isTestMode) || kind.view->load()) return;
  auto view = std::make_shared<ads::BannerView>(*kind.id, kind.size, *kind.last);
  RegisterBannerCallbacks(banner, *view, false);
  kind.view->store(view);
  view->LoadAd({});
  if (!isShowAfterLoad) {
    view->Hide();  // a hidden preload
    return;
  }
  *kind.show = true;  // its backdrop comes when it has loaded
}

// More than a query: when the kind is not loaded, the call also requests it. The result is the
// state before that request, so the first call returns false and a later one can return true.
bool AdsManager_AdmobMediation::IsBannerLoaded(BannerType banner, bool isShowAfterLoad) {
  if (!IsBannerType(banner)) return false;
  bool loaded = Kind(banner).loaded->load();
  if (!loaded) LoadBanner(banner, isShowAfterLoad);
  return loaded;
}

void AdsManager_AdmobMediation::RegisterBannerCallbacks(BannerType banner, ads::BannerView& view, bool fromShowPath) {
  // The callbacks are stored in the view itself. A strong pointer in them would form a cycle that
  // keeps the view alive for good.
  std::weak_ptr<ads::BannerView> weak = std::static_pointer_cast<ads::BannerView>(view.shared_from_this());
  view.onFailedToLoad = OnSdkThread([this, banner, weak, fromShowPath](const ads::AdError&) {
    BannerKind kind = Kind(banner);
    auto failed = weak.lock();
    if (failed) failed->Destroy();
    kind.loaded->store(false);
    // Emptied only if this view is still the held one, which lets a later LoadBanner or ShowKind
    // create a new view.
    if (failed) DropIfHeld(*kind.view, failed);
    ShowDebugLog(fromShowPath ? kind.failedShowPath : kind.failedLoadPath);
    if (fromShowPath && isBannerDestroyAndReload) kind.impression->store(false);
    // Nothing is on screen for this kind: no empty backdrop either.
    OnMainThread([banner](AdsManager_AdmobMediation& m) {
      BannerKind k = m.Kind(banner);
      if (*k.show) m.HideBannerBG(k.size);
    });
  });
  view.onLoaded = OnSdkThread([this, banner, weak, fromShowPath] {
    BannerKind kind = Kind(banner);
    kind.loaded->store(true);
    if (fromShowPath && isBannerDestroyAndReload) kind.impression->store(false);
    ShowDebugLog(fromShowPath ? kind.loadedShowPath : kind.loadedLoadPath);
    // The banner is on screen now (unless it was hidden or parked meanwhile): its backdrop too.
    OnMainThread([banner, weak](AdsManager_AdmobMediation& m) {
      BannerKind k = m.Kind(banner);
      auto view = weak.lock();
      // The comparison with the held view keeps an old view's late result from drawing a backdrop
      // for its successor.
      if (*k.show && view && k.view->load() == view && !view->hidden()) m.ShowBannerBG(banner, view->position(), k.size);
    });
    if (isBannerDestroyAndReload)
      OnMainThread([banner](AdsManager_AdmobMediation& m) {
        engine::Handle<AdsManager_AdmobMediation> self(&m);
        // Each successful load starts one timer. When it ends, a banner that is hidden and has
        // been seen is replaced by a fresh hidden preload, whose own load starts the next timer. A
        // banner on show at that moment is left alone.
        m.ActionsPerformWithDelay([self, banner] { if (self) self->DestroyBannerAndReload(banner); }, m.bannerAutoDestroyTime);
      });
  });
}

void AdsManager_AdmobMediation::HideKind(BannerType banner, bool isFromFocus) {
  BannerKind kind = Kind(banner);
  if (auto view = kind.view->load()) view->Hide();
  // The flag records that the banner is wanted, not that it is visible. With isFromFocus the
  // banner is only parked, by a focus loss or by the loading cover, and the kept flag lets it
  // return.
  if (!isFromFocus) *kind.show = false;
  HideBannerBG(kind.size);
  ShowDebugLog(kind.hideText);
}

void AdsManager_AdmobMediation::HideSmallBanner(bool isFromFocus) { HideKind(BannerType::SmallBannerType, isFromFocus); }
void AdsManager_AdmobMediation::HideSmallBannerGamePlay(bool isFromFocus) { HideKind(BannerType::SmallBannerGamePlayType, isFromFocus); }
void AdsManager_AdmobMediation::HideLargeBanner(bool isFromFocus) { HideKind(BannerType::LargeBannerType, isFromFocus); }
void AdsManager_AdmobMediation::HideAdaptiveBanner(bool isFromFocus) { HideKind(BannerType::AdaptiveBannerType, isFromFocus); }
void AdsManager_AdmobMediation::HideSmartBanner(bool isFromFocus) { HideKind(BannerType::SmartBannerType, isFromFocus); }

void AdsManager_AdmobMediation::HideBanners() {
  for (BannerType b : kBannerOrder)
    if (*Kind(b).show) HideKind(b, false);
}

void AdsManager_AdmobMediation::DestroyBannerAndReload(BannerType bannerType) {
  if (!IsBannerType(bannerType)) return;
  BannerKind kind = Kind(bannerType);
  if (*kind.show || !kind.impression->load()) return;
  // Taking the view out of the field before destroying it means that no later call picks up the
  // dying view, and that LoadBanner below finds the field empty and does not return early.
  if (auto view = kind.view->exchange(nullptr)) view->Destroy();
  kind.loaded->store(false);
  LoadBanner(bannerType, false);
}

void AdsManager_AdmobMediation::AfterLoadingBGBannerToShow() {
  // Only the first flagged kind is passed on. The action is the one set by ShowLoadingAdBG and
  // ends in ShowBanner.
  for (BannerType b : kBannerOrder) {
    if (!*Kind(b).show) continue;
    if (afterLoadingBannerShowAction) afterLoadingBannerShowAction(b, *Kind(b).last);
    break;
  }
  // Cleared even if no banner was flagged. As long as it is set, OnApplicationFocus leaves the
  // banners to the full-screen flow.
  afterLoadingBannerShowAction = nullptr;
}

void AdsManager_AdmobMediation::ShowBannerBG(BannerType, AdPosition pos, const ads::AdSize& adSize) {
  if (!isBannerBGEnable) return;
  if (BannerHolder* holder = BannerHolder::Instance()) holder->ShowBlackBg(adSize, pos);
}

void AdsManager_AdmobMediation::HideBannerBG(const ads::AdSize&) {
  if (!isBannerBGEnable) return;
  if (BannerHolder* holder = BannerHolder::Instance()) holder->HideBlackBg();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Interstitials, the loading cover and the app-open ad

void AdsManager_AdmobMediation::LoadInterstitial(InterstitialType type) {
  if (!InternetReachable() || !CheckInitialization(false) || IsLowMemory(NoAnyInterstitialBelow)) return;
  LoadInterstitialOfKind(type);
}

// Falls back from withoutFB to interstitial to static. A kind without an available ID passes the
// request to the next one, while low memory goes straight to static. The static case calls nothing
// further down the chain, so the recursion ends after at most three steps.
void AdsManager_AdmobMediation::LoadInterstitialOfKind(InterstitialType type) {
  switch (type) {
    case InterstitialType::interstitial_withoutFB:
      if (!isInterstitial_withoutFB_IdAvailable) return LoadInterstitialOfKind(InterstitialType::interstitial);
      // A held ad, loaded or still loading, ends the request here without trying the next kind.
      if (interstitial_withoutFB.load()) return;
      // At or below this many megabytes the static kind is requested instead.
      if (IsLowMemory(NoInterstitialStaticAbove)) return LoadInterstitialOfKind(InterstitialType::interstitialStatic);
      return Load_Interstitial_withoutFB_Internal();
    case InterstitialType::interstitial:
      if (!isInterstitialIdAvailable) return LoadInterstitialOfKind(InterstitialType::interstitialStatic);
      if (interstitial.load()) return;
      if (IsLowMemory(NoInterstitialStaticAbove)) return LoadInterstitialOfKind(InterstitialType::interstitialStatic);
      return Load_Interstitial_Internal();
    case InterstitialType::interstitialStatic:
      if (isInterstitialStaticIdAvailable && !interstitialStatic.load()) Load_Interstitial_static_Internal();
      return;
  }
}

void AdsManager_AdmobMediation::Load_Interstitial_Internal() { LoadInterstitialSlot(InterstitialType::interstitial); }
void AdsManager_AdmobMediation::Load_Interstitial_withoutFB_Internal() {
  LoadInterstitialSlot(InterstitialType::interstitial_withoutFB);
}
void AdsManager_AdmobMediation::Load_Interstitial_static_Internal() { LoadInterstitialSlot(InterstitialType::interstitialStatic); }

// Returns the field itself, not a copy, so callers can load, store and compare in place. A value
// outside the enum gives the plain interstitial's field.
AdsManager_AdmobMediation::Held<ads::InterstitialAd>& AdsManager_AdmobMediation::HeldInterstitial(InterstitialType type) {
  switch (type) {
    case InterstitialType::interstitialStatic: return interstitialStatic;
    case InterstitialType::interstitial_withoutFB: return interstitial_withoutFB;
    case InterstitialType::interstitial: break;
  }
  return interstitial;
}

// The one load routine of the three kinds: (kind, its ID field, its held field).
template <class Ad>
void AdsManager_AdmobMediation::WatchFullScreenAd(const std::shared_ptr<Ad>& ad, Held<Ad>& slot, FullScreenCallbacks how) {
  // Shared by the interstitial, rewarded and app-open ads; how selects the hooks. The ad owns
  // these callbacks, so they hold it weakly, as a strong pointer would keep it alive through
  // itself.
  std::weak_ptr<Ad> weak = ad;
  Held<Ad>* held = &slot;
  // Emptying the field on close lets the next load request through, since the load routines return
  // early while an ad is held.
  if (how.dropOnClose) ad->onClosed = OnSdkThread([held, weak] { DropIfHeld(*held, weak.lock()); });
  ad->onFailedToShow = OnSdkThread([this, held, weak, how](const ads::AdError& e) {
    if (auto failed = weak.lock(); how.destroyOnFailedShow && failed && held->load() == failed) failed->Destroy();
    DropIfHeld(*held, weak.lock());
    if (!how.failedToShowLog.empty()) ShowDebugLog(how.failedToShowLog + e.message);
    // The cover, the banners and the time scale are put back on the main thread, not in the SDK's
    // callback.
    OnMainThread([](AdsManager_AdmobMediation& m) { m.RestoreAfterFailedShow(); });
  });
  // Closing a full-screen ad can bring the app to the foreground, which would otherwise trigger
  // the app-open ad straight after it. OnAppStateChanged skips that one return and sets the flag
  // again.
  if (how.holdsBackAppOpen) ad->onOpening = OnSdkThread([this] { isAppOpenCanShow = false; });
}

void AdsManager_AdmobMediation::LoadInterstitialSlot(InterstitialType type) {
  std::string& id = type == InterstitialType::interstitialStatic       ? interstitialStaticID
                    : type == InterstitialType::interstitial_withoutFB ? interstitialWithoutFBID
                                                                       : interstitialID;
  Held<ads::InterstitialAd>* held = &HeldInterstitial(type);
  try {
    std::string kind = InterstitialName(type);
    if (!IsValidID(id, kind)) return;
    auto ad = std::make_shared<ads::InterstitialAd>(id);
    // Stored before it has loaded, so the field also marks a request under way and a second call
    // sends none. IsInterstitialLoaded therefore asks the ad itself and does not just test for
    // null.
    held->store(ad);
    std::weak_ptr<ads::InterstitialAd> weak = ad;
    WatchFullScreenAd(ad, *held, {kind + " Failed To Show. error :"});
    ad->onFailedToLoad = OnSdkThread([this, held, weak, kind](const ads::AdError& e) {
      // Frees the field, so that the next LoadInterstitial can try again.
      DropIfHeld(*held, weak.lock());
      ShowDebugLog(kind + " Failed To Load. error :" + e.message);
    });
    ad->onLoaded = OnSdkThread([this, kind] { ShowDebugLog(kind + " Loaded"); });
    ad->LoadAd({});
    ShowDebugLog(kind + " Request Send");
  } catch (...) {
  }
}

// Undoes what the show calls set up. It runs when the SDK reports a failed show and also when the
// ad has gone before the delayed Show call. Sound needs no step here, because only
// OnApplicationPause changes it.
void AdsManager_AdmobMediation::RestoreAfterFailedShow() {
  HideLoadingAdBG();
  AfterLoadingBGBannerToShow();
  isAdmobShowingFullScreenAd_ = false;
  // No pause came, so nothing was saved: the game keeps its time scale unless the ad set one.
  RestoreTimeScaleAfterAd(engine::Time::timeScale());
}

void AdsManager_AdmobMediation::RestoreTimeScaleAfterAd(float fallback) {
  // The value stored by the show call wins over the fallback and is used once. After
  // ShowInterstitial with 1, a fallback of 0 still gives 1; with nothing stored, the fallback
  // applies.
  float after = afterAdTimeScale_.value_or(fallback);
  afterAdTimeScale_.reset();
  // A panel that stops the game clock overrides both values: with one open, the scale becomes 0
  // even if 1 was stored.
  engine::Time::setTimeScale(StopsGameClock::AnyOpen() ? 0 : after);
}

// Asks about exactly this kind. The public overload below also counts the static ad, which
// ShowInterstitial uses as a substitute.
bool AdsManager_AdmobMediation::IsInterstitialLoaded_internal(InterstitialType type) const {
  switch (type) {
    case InterstitialType::interstitial: return LoadedIn(interstitial);
    case InterstitialType::interstitialStatic: return LoadedIn(interstitialStatic);
    case InterstitialType::interstitial_withoutFB: return LoadedIn(interstitial_withoutFB);
  }
  return false;
}

bool AdsManager_AdmobMediation::IsInterstitialLoaded(InterstitialType interstitialType) const {
  switch (interstitialType) {
    case InterstitialType::interstitial:
      // Matches the choice made in ShowInterstitial: a requested kind that is not loaded is
      // replaced by the static ad, so either one means that something can be shown.
      return LoadedIn(interstitial) || LoadedIn(interstitialStatic);
    case InterstitialType::interstitial_withoutFB:
      return LoadedIn(interstitial_withoutFB) || LoadedIn(interstitialStatic);
    case InterstitialType::interstitialStatic:
      return LoadedIn(interstitialStatic);
  }
  return false;
}

bool AdsManager_AdmobMediation::IsInterstitialLoaded(CustomNetworks networkType) const {
  return networkType == CustomNetworks::Admob && IsInterstitialLoaded(InterstitialType::interstitial);
}

bool AdsManager_AdmobMediation::IsAppOpenAdLoaded(CustomNetworks networkType) const {
  return networkType == CustomNetworks::Admob && IsAppOpenAdLoaded();
}

void AdsManager_AdmobMediation::ShowInterstitial(InterstitialType type, float timeScaleAfter) {
  if (!InternetReachable() || IsLowMemory(NoAnyInterstitialBelow)) return;
  InterstitialType chosen = InterstitialType::interstitialStatic;
  // The requested kind is used only if it has loaded; otherwise the choice stays on the static ad.
  // With the static ad missing too, there is no ad to wait for and the caller's time scale applies
  // at once.
  if (type != InterstitialType::interstitialStatic && IsInterstitialLoaded_internal(type)) chosen = type;
  if (chosen == InterstitialType::interstitialStatic && !IsInterstitialLoaded_internal(chosen)) {
    engine::Time::setTimeScale(timeScaleAfter);
    return;
  }
  ShowLoadingAdBG();
  isAppOpenCanShow = false;
  // Marks the wait between raising the cover and calling Show. If the app is paused and resumed in
  // that time, OnApplicationPause leaves the cover up.
  isAdmobShowingFullScreenAd_ = true;
  engine::Time::setTimeScale(timeScaleAfter);
  afterAdTimeScale_ = timeScaleAfter;
  engine::Handle<AdsManager_AdmobMediation> self(this);
  ActionsPerformWithDelay([self, chosen] {
    AdsManager_AdmobMediation* m = self.get();
    if (!m) return;
    // Cleared before Show, so that the resume after the ad is taken as its end and the cover comes
    // down.
    m->isAdmobShowingFullScreenAd_ = false;
    m->ShowDebugLog(chosen == InterstitialType::interstitial_withoutFB ? "Interstitial withoutFB Show"
                    : chosen == InterstitialType::interstitial         ? "Interstitial Show"
                                                                       : "Interstitial Static Show");
    // Looked up again, because the ad may have left its field during the delay.
    if (auto ad = m->HeldInterstitial(chosen).load()) {
      ad->Show();
    } else {
      // The ad went (closed or failed) before the show call: take the cover down again.
      m->RestoreAfterFailedShow();
    }
  }, loadingAdTimeDelay);
}

void AdsManager_AdmobMediation::ShowLoadingAdBG() {
  bool anyShown = std::any_of(std::begin(kBannerOrder), std::end(kBannerOrder), [&](BannerType b) { return *Kind(b).show; });
  if (anyShown) {
    engine::Handle<AdsManager_AdmobMediation> self(this);
    // Set only when a banner is wanted. The banners are then parked with their flags kept, and
    // AfterLoadingBGBannerToShow later passes the flagged kind and its last position to this
    // action.
    afterLoadingBannerShowAction = [self](BannerType banner, AdPosition pos) {
      if (self) self->ShowBanner(banner, pos);
    };
    for (BannerType b : kBannerOrder)
      if (*Kind(b).show) HideKind(b, true);
  }
  try {
    if (GameObject* cover = LoadingAdBG()) cover->SetActive(true);
  } catch (...) {
  }
}

void AdsManager_AdmobMediation::HideLoadingAdBG() {
  try {
    if (GameObject* cover = LoadingAdBG()) cover->SetActive(false);
  } catch (...) {
  }
}

GameObject* AdsManager_AdmobMediation::LoadingAdBG() {
  return CachedChild(LoadingAdsBGRef, "loadingAdBG", 0, "loadingAdBG", "LoadingAdBG");
}

// Looks in the cache, then for a child called name, then at the child at index. A miss is logged
// and not cached, so a child added later is still found.
GameObject* AdsManager_AdmobMediation::CachedChild(engine::ObjectHandle& cache, const char* name, int index,
                                                   const char* nameAtIndex, const char* what) {
  if (GameObject* cached = cache.get()) return cached;
  engine::Transform& t = transform();
  GameObject* found = nullptr;
  if (engine::Transform* child = t.Find(name)) found = child->gameObject();
  // The position counts only if the child there has the expected name, so a reordered hierarchy
  // gives null and not some other object. The reward timer is found as "RewardedTimer" anywhere,
  // or as "Reward Timer" at index 2.
  if (!found && t.childCount() > index && t.GetChild(index)->gameObject()->name() == nameAtIndex)
    found = t.GetChild(index)->gameObject();
  if (!found) {
    engine::log::Error("{} cannot be found under the children of the ad manager", what);
    return nullptr;
  }
  cache = found;
  return found;
}

void AdsManager_AdmobMediation::CheckRequestAppOpenAdOrResessionAd() {
  // With the preference at 0 the app-open ad is loaded, otherwise a static interstitial. The
  // preference is set to 1 only after the choice; setting it first would rule out the app-open ad.
  if (PlayerPrefs::GetInt(PrefKeys::isResession) == 0) {
    LoadAppOpenAd();
  } else {
    LoadInterstitial(InterstitialType::interstitialStatic);
  }
  PlayerPrefs::SetInt(PrefKeys::isResession, 1);
}

void AdsManager_AdmobMediation::LoadAppOpenAd() {
  if (!InternetReachable() || !CheckInitialization(false) || IsLowMemory(NoAppOpenBelow)) return;
  if (!isAppOpenIdAvailable && !isTestMode) return;
  try {
    if (!IsValidID(appOpenID, std::string(PrefKeys::AdAppOpen))) return;
    ShowDebugLog("AppOpen Send Request");
    ads::AppOpenAd::Load(appOpenID, engine::device().orientation(), {},
                         OnSdkThread([this](std::shared_ptr<ads::AppOpenAd> ad, const ads::AdError* error) {
                           // The error pointer may be null even without an ad, so the message is
                           // read only when there is one.
                           if (!ad) {
                             ShowDebugLog(std::string("App Open Failed to Load. error :") + (error ? error->message : ""));
                             OnMainThread([](AdsManager_AdmobMediation& m) { m.appOpenAd.store(nullptr); });
                             return;
                           }
                           appOpenAd.store(ad);
                           ShowDebugLog("App Open Loaded");
                           // The app-open ad is dropped once shown; a failed show as any other.
                           WatchFullScreenAd(ad, appOpenAd, {"", false, false, false});
                         }));
    engine::Handle<AdsManager_AdmobMediation> self(this);
    // Subscribes with each request that gets this far and keeps the token for the destructor. The
    // handle lets a notification that arrives after the manager has gone do nothing.
    appStateTokens_.push_back(ads::AppStateEventNotifier::Subscribe([self](ads::AppState state) {
      if (self) self->OnAppStateChanged(state);
    }));
  } catch (...) {
  }
}

void AdsManager_AdmobMediation::ShowAppOpenAd() {
  if (!InternetReachable() || IsLowMemory(NoAppOpenBelow) || !appOpenAd.load()) return;
  ShowLoadingAdBG();
  isAdmobShowingFullScreenAd_ = true;
  // Keeps the scale from before the ad, so that RestoreTimeScaleAfterAd returns to it whichever
  // way the ad ends.
  afterAdTimeScale_ = engine::Time::timeScale();
  engine::Handle<AdsManager_AdmobMediation> self(this);
  ActionsPerformWithDelay([self] {
    AdsManager_AdmobMediation* m = self.get();
    if (!m) return;
    // This strong reference keeps the ad alive through Show and into the posted step below, which
    // then empties the field. An app-open ad is thus shown once, and the next needs a new load.
    auto ad = m->appOpenAd.load();
    if (ad) ad->Show();
    m->isAdmobShowingFullScreenAd_ = false;
    m->ShowDebugLog("App Open Show");
    if (!ad) m->RestoreAfterFailedShow();
    m->OnMainThread([ad](AdsManager_AdmobMediation& next) { DropIfHeld(next.appOpenAd, ad); });
  }, loadingAdTimeDelay);
}

void AdsManager_AdmobMediation::OnAppStateChanged(ads::AppState state) {
  if (state != ads::AppState::Foreground) return;
  // The flag is tested before it is set again below. After an interstitial the first return to the
  // foreground finds it false and shows nothing; the next return may show the app-open ad.
  if (appOpenAd.load() && isAppOpenCanShow) OnMainThread([](AdsManager_AdmobMediation& m) { m.ShowAppOpenAd(); });
  isAppOpenCanShow = true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Rewarded ads

void AdsManager_AdmobMediation::SetNull() { GetRewards.Clear(); }

// A held video decides alone, so one still loading gives false. The rewarded interstitial needs no
// such question, because RewardedInterstitialCallback stores it only once it has loaded.
bool AdsManager_AdmobMediation::IsRewardedLoaded() const {
  if (auto video = rewardedAd.load()) return video->IsLoaded();
  return rewardedInterstitialAd.load() != nullptr;
}

bool AdsManager_AdmobMediation::IsRewardedLoaded(CustomNetworks networkType) const {
  return networkType == CustomNetworks::Admob && IsRewardedLoaded();
}

// With no ad ready, the timer object under the manager is switched on instead; if it cannot be
// found, nothing happens.
void AdsManager_AdmobMediation::RewardedAdCall() {
  if (IsRewardedLoaded()) {
    ShowRewardedAd();
  } else if (GameObject* timer = RewardedTimer()) {
    timer->SetActive(true);
  }
}

GameObject* AdsManager_AdmobMediation::RewardedTimer() {
  return CachedChild(RewardedTimerRef, "RewardedTimer", 2, "Reward Timer", "\"Reward Timer\"");
}

void AdsManager_AdmobMediation::LoadRewardedAd(RewardedType rewardedType) {
  if (!InternetReachable() || !CheckInitialization(false) || IsLowMemory(NoAnyRewardedBelow)) return;
  // At most one rewarded ad is held at a time: either kind, even a video still loading, stops a
  // new request.
  if (rewardedAd.load() || rewardedInterstitialAd.load()) return;
  try {
    bool interstitialAllowed = isRewardedInterstitialIdAvailable || isTestMode;
    auto loadRewardedInterstitial = [this] {
      ads::RewardedInterstitialAd::Load(
          rewardedInterstitialID, {},
          OnSdkThread([this](std::shared_ptr<ads::RewardedInterstitialAd> ad, const ads::AdError* error) {
            RewardedInterstitialCallback(std::move(ad), error);
          }));
      ShowDebugLog("rewardedInterstitial Request send");
    };
    // A rewarded interstitial that was asked for but is not allowed or has no valid ID falls
    // through to the video request below.
    if (rewardedType == RewardedType::rewardedInterstitial && interstitialAllowed &&
        IsValidID(rewardedInterstitialID, std::string(PrefKeys::AdRewardedInterstitial)))
      return loadRewardedInterstitial();
    // At or below NoRewardedInterstitialAbove a video request becomes a rewarded interstitial.
    if (IsLowMemory(NoRewardedInterstitialAbove) && interstitialAllowed &&
        IsValidID(rewardedInterstitialID, std::string(PrefKeys::AdRewardedInterstitial)))
      return loadRewardedInterstitial();
    std::string kind = RewardedName(rewardedType);
    if (!(isRewardedVideoIdAvailable || isTestMode) || !IsValidID(rewardedID, kind)) return;
    auto ad = std::make_shared<ads::RewardedAd>(rewardedID);
    rewardedAd.store(ad);
    std::weak_ptr<ads::RewardedAd> weak = ad;
    ad->onUserEarnedReward = OnSdkThread([this, weak](const ads::Reward&) {
      // The lock is taken now and carried into the step, so the ad stays alive until the reward is
      // handled on the main thread and can still be matched against the field.
      OnMainThread([shown = weak.lock()](AdsManager_AdmobMediation& m) {
        m.GetReward();
        DropIfHeld(m.rewardedAd, shown);
      });
    });
    WatchFullScreenAd(ad, rewardedAd, {kind + " Failed To Load. error :", true});
    ad->onFailedToLoad = OnSdkThread([this, weak, kind](const ads::AdError& e) {
      // The failed video leaves its field, since a held one would block later calls of
      // LoadRewardedAd.
      if (auto failed = weak.lock()) {
        failed->Destroy();
        DropIfHeld(rewardedAd, failed);
      }
      ShowDebugLog(kind + " Failed To Load. error :" + e.message);
    });
    ad->onLoaded = OnSdkThread([this, kind] { ShowDebugLog(kind + " Loaded"); });
    ad->LoadAd({});
    ShowDebugLog(kind + " Request send");
  } catch (...) {
  }
}

void AdsManager_AdmobMediation::RewardedInterstitialCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad,
                                                             const ads::AdError* error) {
  // An ad that comes with an error is treated as a failure too and is not stored.
  if (!ad || error) {
    ShowDebugLog(std::string("Rewarded Interstitial Failed To Load. error :") + (error ? error->message : ""));
    rewardedInterstitialAd.store(nullptr);
    return;
  }
  ShowDebugLog("Rewarded Interstitial Loaded");
  rewardedInterstitialAd.store(ad);
  WatchFullScreenAd(ad, rewardedInterstitialAd, {"Rewarded Interstitial Failed To Present. error :"});
}

void AdsManager_AdmobMediation::ShowRewardedAd() {
  if (!InternetReachable() || IsLowMemory(NoAnyRewardedBelow) || !IsRewardedLoaded()) return;
  ShowLoadingAdBG();
  isAppOpenCanShow = false;
  isAdmobShowingFullScreenAd_ = true;
  afterAdTimeScale_ = engine::Time::timeScale();
  engine::Handle<AdsManager_AdmobMediation> self(this);
  ActionsPerformWithDelay([self] {
    AdsManager_AdmobMediation* m = self.get();
    if (!m) return;
    // The video comes first, in the same order as in IsRewardedLoaded.
    if (auto video = m->rewardedAd.load()) {
      video->Show();
      m->isAdmobShowingFullScreenAd_ = false;
      m->ShowDebugLog("Rewarded Show");
    } else if (auto ri = m->rewardedInterstitialAd.load()) {
      std::weak_ptr<ads::RewardedInterstitialAd> weak = ri;
      // This kind takes its reward receiver with the Show call, while the video had its own
      // attached when it was loaded. Both end in GetReward and then empty their field.
      ri->Show(m->OnSdkThread([m, weak](const ads::Reward&) {
        m->OnMainThread([shown = weak.lock()](AdsManager_AdmobMediation& next) {
          next.GetReward();
          DropIfHeld(next.rewardedInterstitialAd, shown);
          next.ShowDebugLog("Rewarded Interstitial Show");
        });
      }));
      m->isAdmobShowingFullScreenAd_ = false;
    } else {
      // The ad went before the show call: take the cover down again.
      m->RestoreAfterFailedShow();
    }
  }, loadingAdTimeDelay);
}

void AdsManager_AdmobMediation::GetReward() {
  engine::Handle<AdsManager_AdmobMediation> self(this);
  // The reward is paid 0.2 seconds after the SDK reports it. The wait is a delayed action, so
  // disabling the manager in that time cancels the payment.
  ActionsPerformWithDelay([self] {
    if (!self) return;
    self->GetRewardCustomCode();
    self->ShowDebugLog("GetReward()");
  }, 0.2f);
}

void AdsManager_AdmobMediation::GetRewardCustomCode() {
  if (GetRewards.Empty()) return;
  // Read before the handlers run, because a handler may register the next offer. If one does, the
  // list no longer matches this version and the delayed clear below leaves the new handler alone.
  engine::AtomicHandlerList::Version paid = GetRewards.Current();
  GetRewards.Invoke();
  // Clears the registration that just paid; an offer registered meanwhile keeps its handler.
  Invoke("SetNull", 0.3f, [paid] { GetRewards.ClearIfUnchanged(paid); });
}
