// The ads SDK's classes: thin forwards to the installed network, plus the app-state notifier.
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ads.h"
#include "platform/atomic_shared_ptr.h"
#include "platform/dispatcher.h"

namespace ads {

namespace {

// Callers load their own shared pointer from here, so a network that is replaced during a call
// stays alive until that call returns.
engine::AtomicSharedPtr<AdNetwork> g_network;

struct AppStateSubscribers {
  std::mutex mutex;
  int nextToken = 0;
  std::vector<std::pair<int, std::function<void(AppState)>>> handlers;
};
// Built on first use, so a subscription made while other static objects are being constructed
// already finds a working mutex and list.
AppStateSubscribers& Subscribers() {
  static AppStateSubscribers subscribers;
  return subscribers;
}

}  // namespace

std::string_view PositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
  }
  // Reached when the value matches no enumerator. Having no default case lets the compiler warn
  // when a new enumerator lacks a name.
  return "?";
}

// ParseAdNetworkConfig uses these strings as the keys of its "formats" object, so changing one
// changes which configuration files are accepted.
std::string_view FormatName(Format format) {
  switch (format) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
    case Format::RewardedInterstitial: return "rewarded_interstitial";
    case Format::AppOpen: return "app_open";
  }
  return "?";
}

// Converts a banner size in points to canvas units. A fixed 320×50 banner becomes 960×150. A
// full-width adaptive one is 640 points wide, 640 / 8 = 80 points high, and so 1920×240; at a
// width of 320 points the height of 40 is raised to 50.
engine::Vec2 BannerCanvasSize(const AdSize& size) {
  // A landscape phone is about 640×360 points; the reference canvas is 1920×1080, so a point is
  // three canvas units.
  constexpr float kUnitsPerPoint = 3.0f;
  constexpr float kScreenPoints = 640;
  switch (size.kind) {
    case AdSize::Kind::Fixed:
      return {float(size.width) * kUnitsPerPoint, float(size.height) * kUnitsPerPoint};
    case AdSize::Kind::AnchoredAdaptive: {
      float width = size.width == AdSize::kFullWidth ? kScreenPoints : float(size.width);
      // Adaptive heights run from 50 to 90 points, about an eighth of the width.
      float height = std::clamp(width / 8.0f, 50.0f, 90.0f);
      return {width * kUnitsPerPoint, height * kUnitsPerPoint};
    }
    case AdSize::Kind::Smart:
      // Smart banners on a screen under 400 points high are 32 points high, full width.
      return {kScreenPoints * kUnitsPerPoint, 32 * kUnitsPerPoint};
  }
  return {};
}

void Ad::Destroy() {
  // The exchange lets one caller through even when two threads destroy the ad at once, so the
  // network is told a single time.
  if (destroyed_.exchange(true)) return;
  loaded_.store(false);
  if (auto network = InstalledAdNetwork()) network->Destroyed(*this);
}

// Needs an ad that is owned by a shared pointer, since shared_from_this throws otherwise. With no
// network installed or after Destroy, the request ends here and neither load callback is called
// from this method.
void Ad::RequestLoad(const AdRequest&) {
  if (auto network = InstalledAdNetwork(); network && !IsDestroyed()) network->Load(shared_from_this());
}

void Ad::RequestShow() {
  if (auto network = InstalledAdNetwork(); network && !IsDestroyed()) network->Show(shared_from_this());
}

void BannerView::Show() {
  // Set before the network is told, so that it finds the new state when it looks at the banner.
  // The flag is kept even when no network is installed.
  hidden_ = false;
  if (auto network = InstalledAdNetwork()) network->BannerChanged(*this);
}

void BannerView::Hide() {
  hidden_ = true;
  if (auto network = InstalledAdNetwork()) network->BannerChanged(*this);
}

void BannerView::SetPosition(AdPosition position) {
  position_ = position;
  if (auto network = InstalledAdNetwork()) network->BannerChanged(*this);
}

// The callback gets either the ad and a null error, or a null ad and a pointer to the error. That
// pointer refers to the argument of the failure callback, so code that needs the error later must
// copy it.
void RewardedInterstitialAd::Load(std::string adUnitId, const AdRequest& request, LoadCallback done) {
  auto ad = std::make_shared<RewardedInterstitialAd>(std::move(adUnitId));
  // The ad holds itself only weakly: the network keeps it alive while its load is pending.
  std::weak_ptr<RewardedInterstitialAd> weak = ad;
  ad->onLoaded = [weak, done] {
    if (auto self = weak.lock()) done(self, nullptr);
  };
  ad->onFailedToLoad = [done](const AdError& error) { done(nullptr, &error); };
  ad->RequestLoad(request);
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onReward) {
  // Stored before the request, so a network that answers inside the call already finds the new
  // handler.
  onReward_ = std::move(onReward);
  RequestShow();
}

void AppOpenAd::Load(std::string adUnitId, engine::ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback done) {
  auto ad = std::make_shared<AppOpenAd>(std::move(adUnitId), orientation);
  // A shared pointer captured in the callback would make the ad own itself, and it would not be
  // freed.
  std::weak_ptr<AppOpenAd> weak = ad;
  ad->onLoaded = [weak, done] {
    if (auto self = weak.lock()) done(self, nullptr);
  };
  ad->onFailedToLoad = [done](const AdError& error) { done(nullptr, &error); };
  ad->RequestLoad(request);
}

void MobileAds::Initialize(InitCallback done) {
  if (auto network = InstalledAdNetwork()) network->Initialize(std::move(done));
}

void MobileAds::SetiOSAppPauseOnBackground(bool) {}

void MobileAds::RunOnMainThread(std::function<void()> action) { engine::MainThread()->Enqueue(std::move(action)); }

// Returns the token that Unsubscribe needs; the first one handed out is 1.
int AppStateEventNotifier::Subscribe(std::function<void(AppState)> handler) {
  AppStateSubscribers& s = Subscribers();
  std::lock_guard lock(s.mutex);
  s.handlers.emplace_back(++s.nextToken, std::move(handler));
  return s.nextToken;
}

// An unknown token removes nothing. A Raise already under way works on its own copy of the list,
// so a handler may still be called after this returns.
void AppStateEventNotifier::Unsubscribe(int token) {
  AppStateSubscribers& s = Subscribers();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.handlers, [&](const auto& entry) { return entry.first == token; });
}

void AppStateEventNotifier::Raise(AppState state) {
  AppStateSubscribers& s = Subscribers();
  // Handlers are called from a copy, so one that subscribes or unsubscribes cannot disturb the
  // loop. A handler added during the calls first hears the next state.
  std::vector<std::function<void(AppState)>> handlers;
  {
    std::lock_guard lock(s.mutex);
    for (const auto& entry : s.handlers) handlers.push_back(entry.second);
  }
  // Outside the lock: a handler may subscribe again.
  for (const auto& handler : handlers) handler(state);
}

size_t AppStateEventNotifier::SubscriberCount() {
  AppStateSubscribers& s = Subscribers();
  std::lock_guard lock(s.mutex);
  return s.handlers.size();
}

// Storing null uninstalls the network; the ad methods above test for that and then skip their
// forward.
void SetAdNetwork(std::shared_ptr<AdNetwork> network) { g_network.store(std::move(network)); }
std::shared_ptr<AdNetwork> InstalledAdNetwork() { return g_network.load(); }

}  // namespace ads
