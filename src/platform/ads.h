// The mobile ads SDK as the game sees it: start-up with an adapter-status map, banner views at the
// screen's anchors, interstitials, rewarded videos, rewarded interstitials, app-open ads, app-state
// notifications and the main-thread dispatcher. An installed ad network (the local test network, or
// a test's) does the work behind these classes.
//
// Threads: every ad callback runs on the network's own thread, never on the main thread, so a
// callback may only set fields that are safe to write from another thread and must hand anything
// that touches the game to RunOnMainThread. Set an ad's callbacks before the call that can raise
// them (LoadAd, Show); they are read on the network's thread afterwards.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device.h"
#include "platform/math.h"

namespace ads {

// The anchors a banner can sit at; the values are the SDK's.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
// The member name ("TopRight"), as debug lines print it.
std::string_view PositionName(AdPosition position);

enum class Format { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
// The word the network prints for a format: "banner", "interstitial", "rewarded",
// "rewarded_interstitial", "app_open".
std::string_view FormatName(Format format);

// A banner size in density-independent points. The adaptive and smart sizes are measured by the
// network for the screen (see BannerCanvasSize).
struct AdSize {
  enum class Kind { Fixed, AnchoredAdaptive, Smart };
  static constexpr int kFullWidth = -1;
  Kind kind = Kind::Fixed;
  int width = 320;
  int height = 50;

  static AdSize Banner() { return {Kind::Fixed, 320, 50}; }
  static AdSize MediumRectangle() { return {Kind::Fixed, 300, 250}; }
  static AdSize SmartBanner() { return {Kind::Smart, kFullWidth, 0}; }
  // The anchored adaptive size for `width` points (kFullWidth: the whole screen width) in the
  // current orientation.
  static AdSize AnchoredAdaptive(int width) { return {Kind::AnchoredAdaptive, width, 0}; }
  bool operator==(const AdSize&) const = default;
};
// The size a banner takes on the game's 1920×1080 reference canvas (what the banner view and the
// banner backdrop draw).
engine::Vec2 BannerCanvasSize(const AdSize& size);

// The game asks for ads without targeting; the request is kept for the shape of the calls.
struct AdRequest {};

struct AdError {
  int code = 0;
  std::string message;
};

// What an ad earned, reported by the paid callback.
struct AdValue {
  long long valueMicros = 0;
  std::string currencyCode = "USD";
};

struct Reward {
  std::string type = "reward";
  double amount = 1;
};

enum class AdapterState { NotReady = 0, Ready = 1 };
struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
};
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;  // by adapter name
};

enum class AppState { Background, Foreground };

class AdNetwork;

// What every ad object shares: its unit, its format, its state and its callbacks. Callbacks left
// empty are skipped.
class Ad : public std::enable_shared_from_this<Ad> {
 public:
  Ad(Format format, std::string adUnitId) : format_(format), adUnitId_(std::move(adUnitId)) {}
  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  Format format() const { return format_; }
  const std::string& adUnitId() const { return adUnitId_; }
  // Any thread. Set by the network when its load succeeded; a shown ad is used up.
  bool IsLoaded() const { return loaded_.load(); }
  bool IsDestroyed() const { return destroyed_.load(); }
  // No callback of this ad runs once Destroy has returned, except one already running.
  void Destroy();

  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onFailedToLoad;
  std::function<void()> onOpening;  // the ad covers the screen
  std::function<void()> onClosed;   // the player dismissed it
  std::function<void(const AdError&)> onFailedToShow;
  std::function<void(const AdValue&)> onPaid;

 protected:
  void RequestLoad(const AdRequest& request);
  void RequestShow();

 private:
  friend class AdNetwork;
  const Format format_;
  const std::string adUnitId_;
  std::atomic<bool> loaded_{false};
  std::atomic<bool> destroyed_{false};
};

class BannerView : public Ad {
 public:
  // The view is created hidden until loaded; once loaded the network shows it by itself unless
  // Hide was called.
  BannerView(std::string adUnitId, AdSize size, AdPosition position)
      : Ad(Format::Banner, std::move(adUnitId)), size_(size), position_(position) {}
  void LoadAd(const AdRequest& request) { RequestLoad(request); }
  // Main thread.
  void Show();
  void Hide();
  void SetPosition(AdPosition position);
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool hidden() const { return hidden_; }

 private:
  const AdSize size_;
  AdPosition position_;
  bool hidden_ = false;
};

class InterstitialAd : public Ad {
 public:
  explicit InterstitialAd(std::string adUnitId) : Ad(Format::Interstitial, std::move(adUnitId)) {}
  void LoadAd(const AdRequest& request) { RequestLoad(request); }
  void Show() { RequestShow(); }
};

class RewardedAd : public Ad {
 public:
  explicit RewardedAd(std::string adUnitId) : Ad(Format::Rewarded, std::move(adUnitId)) {}
  void LoadAd(const AdRequest& request) { RequestLoad(request); }
  void Show() { RequestShow(); }
  // The player watched to the end.
  std::function<void(const Reward&)> onUserEarnedReward;
};

class RewardedInterstitialAd : public Ad {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;
  explicit RewardedInterstitialAd(std::string adUnitId) : Ad(Format::RewardedInterstitial, std::move(adUnitId)) {}
  // Loads one; `done` gets the ad, or null and the error, on the network's thread.
  static void Load(std::string adUnitId, const AdRequest& request, LoadCallback done);
  // `onReward` runs on the network's thread when the player watched to the end.
  void Show(std::function<void(const Reward&)> onReward);

 private:
  friend class AdNetwork;
  std::function<void(const Reward&)> onReward_;
};

class AppOpenAd : public Ad {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;
  AppOpenAd(std::string adUnitId, engine::ScreenOrientation orientation)
      : Ad(Format::AppOpen, std::move(adUnitId)), orientation_(orientation) {}
  static void Load(std::string adUnitId, engine::ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback done);
  void Show() { RequestShow(); }
  engine::ScreenOrientation orientation() const { return orientation_; }

 private:
  const engine::ScreenOrientation orientation_;
};

struct MobileAds {
  using InitCallback = std::function<void(std::shared_ptr<const InitializationStatus> status)>;
  // Starts the SDK; `done` runs on the network's thread, with null when it could not start.
  static void Initialize(InitCallback done);
  // iOS only: whether the SDK pauses the app while an ad holds it in the background.
  static void SetiOSAppPauseOnBackground(bool pause);
  // Any thread: runs `action` on the main thread at the next frame.
  static void RunOnMainThread(std::function<void()> action);
};

// The app coming to the foreground or going to the background. Subscribers run on the main thread.
struct AppStateEventNotifier {
  static int Subscribe(std::function<void(AppState)> handler);
  static void Unsubscribe(int token);
  // Raised by the platform (the installed network) when the app's state changes.
  static void Raise(AppState state);
  static size_t SubscriberCount();
};

// The network behind the SDK classes. Without one installed, nothing loads and nothing calls back,
// as on a phone with no ad service.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void Initialize(MobileAds::InitCallback done) = 0;
  virtual void Load(std::shared_ptr<Ad> ad) = 0;
  virtual void Show(std::shared_ptr<Ad> ad) = 0;
  // Main thread: a banner view's visibility or position changed, or an ad was destroyed.
  virtual void BannerChanged(BannerView& view) = 0;
  virtual void Destroyed(Ad& ad) = 0;

 protected:
  // For networks: the state and callbacks of an ad.
  static void SetLoaded(Ad& ad, bool loaded) { ad.loaded_.store(loaded); }
  static const std::function<void(const Reward&)>& RewardHandlerOf(RewardedInterstitialAd& ad) { return ad.onReward_; }
};

// Installs the network; null removes it.
void SetAdNetwork(std::shared_ptr<AdNetwork> network);
std::shared_ptr<AdNetwork> InstalledAdNetwork();

}  // namespace ads
