// The local test ad network behind the ads SDK: it answers loads after a latency (or not, by its
// fill rate), accepts only the public test ad units and rejects every other unit as a real network
// would, draws banners and full-screen test ads over the game, and pauses the app while a
// full-screen ad covers it. Every callback runs on the network's own worker thread.
//
// Timed mode (the game): a callback becomes due a latency after its cause, on the engine's real
// clock. At the start of each frame the network hands the due ones to its worker, which runs them
// while the game goes on with its frame; the next frame begins by waiting for them, so what they
// hand to the main-thread dispatcher always lands in the same frame and a headless run is the same
// every time. Scripted mode (tests): nothing runs until the test fires it, so the order of
// callbacks against the game is the test's choice.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ads.h"
#include "platform/handle.h"
#include "sdk/ad_network_config.h"

namespace sdk {

class TestAdOverlay;

class LocalAdNetwork : public ads::AdNetwork, public std::enable_shared_from_this<LocalAdNetwork> {
 public:
  enum class Timing { Timed, Scripted };

  // Joins the engine running now (make the network after the engine, drop it before).
  explicit LocalAdNetwork(AdNetworkConfig config, Timing timing = Timing::Timed);
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  // Headless: a full-screen ad closes by itself once it has run its duration.
  void SetClosesByItself(bool closes) { closesByItself_ = closes; }
  // Where the network reports each callback it raises, as "ad KIND EVENT" (any thread).
  void SetEventSink(std::function<void(std::string_view line)> sink);

  // -- Scripted mode. Callbacks waiting to run, oldest first ("interstitial loaded").
  std::vector<std::string> Pending() const;
  // Runs the oldest waiting callback of that label ("interstitial loaded", "sdk initialized") on
  // the worker thread and returns once it has run; false when none waits.
  bool Fire(std::string_view label);
  bool Fire(ads::Format format, std::string_view event);
  // Runs every waiting callback, oldest first.
  void FireAll();
  // Returns once the callbacks handed to the worker so far have run.
  void WaitForWorker();

  // -- The full-screen ad on screen (main thread).
  bool IsShowingFullScreen() const { return showing_ != nullptr; }
  std::optional<ads::Format> ShowingFormat() const;
  // What the close button does.
  void CloseFullScreen();

  // -- Main thread, from the overlay each frame: the full-screen ad's clock moves on.
  void AdvanceFullScreen(float unscaledDelta);

  // ads::AdNetwork
  void Initialize(ads::MobileAds::InitCallback done) override;
  void Load(std::shared_ptr<ads::Ad> ad) override;
  void Show(std::shared_ptr<ads::Ad> ad) override;
  void BannerChanged(ads::BannerView& view) override;
  void Destroyed(ads::Ad& ad) override;

  // The ad units this network serves: the public test units of each format.
  static bool IsTestUnit(ads::Format format, std::string_view adUnitId);

  // The banner views alive now (main thread; for the overlay).
  std::vector<std::shared_ptr<ads::BannerView>> Banners();

  struct Showing {
    std::shared_ptr<ads::Ad> ad;
    double elapsed = 0;  // seconds of real time on screen
    bool earned = false;
  };
  const Showing* showing() const { return showing_.get(); }
  const AdFormatConfig& FormatConfig(ads::Format f) const { return config_[f]; }

 private:
  struct Job {
    std::string label;  // "rewarded closed"
    double due = 0;
    std::function<void()> run;
    std::shared_ptr<ads::Ad> ad;  // skipped once this ad is destroyed; null for start-up
  };

  // Any thread.
  void Queue(std::string label, std::shared_ptr<ads::Ad> ad, double delay, std::function<void()> run);
  void Report(std::string_view label);
  // Main thread: hands these jobs to the worker; with `wait`, returns once they have run.
  void RunOnWorker(std::vector<Job> jobs, bool wait);
  // The start of a frame: the last frame's callbacks are done, the due ones go to the worker.
  void StartFrame(double realSeconds);
  class FrameHook;
  void WorkerLoop();
  TestAdOverlay* Overlay();
  bool Draw(double chance);
  void QueueAdEvent(const std::shared_ptr<ads::Ad>& ad, std::string_view event, double delay,
                    std::function<void(ads::Ad&)> call);
  void FailShow(const std::shared_ptr<ads::Ad>& ad, std::string message);
  void EarnReward();

  const AdNetworkConfig config_;
  const Timing timing_;
  bool closesByItself_ = false;
  std::mt19937 random_;
  std::unique_ptr<Showing> showing_;
  std::vector<std::weak_ptr<ads::BannerView>> banners_;
  engine::Handle<TestAdOverlay> overlay_;
  std::unique_ptr<FrameHook> frameHook_;

  mutable std::mutex mutex_;  // guards everything below
  double now_ = 0;            // the engine's real clock at the last frame
  std::condition_variable wake_;
  std::deque<Job> waiting_;  // not yet due (timed) or not yet fired (scripted)
  std::deque<Job> toRun_;    // handed to the worker
  unsigned long long handed_ = 0, finished_ = 0;
  bool stopping_ = false;
  std::function<void(std::string_view)> sink_;
  std::thread worker_;  // last: starts once everything above exists
};

}  // namespace sdk
