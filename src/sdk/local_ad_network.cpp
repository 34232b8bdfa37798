/*
 * Simulates an ad network by turning SDK calls into labelled jobs with a due time. Initialize,
 * Load, Show and the full-screen steps put jobs into waiting_ through Queue; StartFrame moves the
 * due ones, or Fire and FireAll the chosen ones, to toRun_, where one worker thread runs them in
 * order. The counters handed_ and finished_ let the caller wait until the worker has caught up.
 * Queues, clock and counters are shared under mutex_, which is released before a callback or the
 * sink runs, so these can queue more work. The full-screen state, banner list and random generator
 * have no lock, so calls touching them must stay on one thread.
 */
#include "sdk/local_ad_network.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"
#include "runtime/engine.h"
#include "sdk/test_ad_overlay.h"

namespace sdk {

using ads::Format;

namespace {

// The public test units: the only ones this network serves.
struct TestUnit {
  Format format;
  std::string_view id;
};
constexpr TestUnit kTestUnits[] = {
    {Format::Banner, "ca-app-pub-3940256099942544/6300978111"},
    {Format::Interstitial, "ca-app-pub-3940256099942544/8691691433"},
    {Format::Interstitial, "ca-app-pub-3940256099942544/1033173712"},
    {Format::Rewarded, "ca-app-pub-3940256099942544/5224354917"},
    {Format::RewardedInterstitial, "ca-app-pub-3940256099942544/5354046379"},
    {Format::AppOpen, "ca-app-pub-3940256099942544/3419835294"},
};

// Error codes as an ad network reports them.
constexpr int kInvalidRequest = 1;
constexpr int kNoFill = 3;
constexpr int kShowFailed = 4;

bool IsFullScreen(Format f) { return f != Format::Banner; }
// Decides both whether AdvanceFullScreen pays and whether it holds the ad open a little longer;
// EarnReward relies on it to exclude the formats without a reward handler.
bool PaysReward(Format f) { return f == Format::Rewarded || f == Format::RewardedInterstitial; }

}  // namespace

// Takes part in the engine's frame: its event step is the first thing of every frame.
class LocalAdNetwork::FrameHook : public engine::EngineSystem {
 public:
  FrameHook(LocalAdNetwork& network, engine::Engine* engine) : network_(network), engine_(engine) {
    // Without an engine nothing calls StartFrame, so timed jobs stay in waiting_ until they are
    // fired by hand.
    if (engine_) engine_->AddSystem(this);
  }
  ~FrameHook() override {
    // Only from the engine it joined, and only while that engine is still the running one.
    if (engine_ && engine::Engine::Current() == engine_) engine_->RemoveSystem(this);
  }
  void PollEvents() override { network_.StartFrame(engine::Time::realtimeSinceStartup()); }

 private:
  LocalAdNetwork& network_;
  engine::Engine* engine_;
};

LocalAdNetwork::LocalAdNetwork(AdNetworkConfig config, Timing timing)
    : config_(std::move(config)),
      timing_(timing),
      random_(config_.seed),
      frameHook_(std::make_unique<FrameHook>(*this, engine::Engine::Current())),
      worker_([this] { WorkerLoop(); }) {
  std::lock_guard lock(mutex_);
  // The worker already runs here, hence the lock. Starting from the current clock keeps early
  // latencies right: at 12 s, a load with a latency of 1 s is due at 13, whereas from 0 it would
  // be due at 1 and run on the first frame.
  now_ = engine::Engine::Current() ? engine::Time::realtimeSinceStartup() : 0;
}

LocalAdNetwork::~LocalAdNetwork() {
  // The hook goes first so that no frame can hand over jobs during the teardown. The worker still
  // finishes what is in toRun_, while jobs left in waiting_ are dropped unrun.
  frameHook_.reset();
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the worker cannot test its condition, miss the notification and then
    // sleep for good, which would hang the join.
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void LocalAdNetwork::SetEventSink(std::function<void(std::string_view)> sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

bool LocalAdNetwork::IsTestUnit(Format format, std::string_view adUnitId) {
  // Format and id must match together: the banner id asked for as an interstitial is refused.
  return std::any_of(std::begin(kTestUnits), std::end(kTestUnits), [&](const TestUnit& u) { return u.format == format && u.id == adUnitId; });
}

// -- The worker -----------------------------------------------------------------------------------

void LocalAdNetwork::Queue(std::string label, std::shared_ptr<ads::Ad> ad, double delay, std::function<void()> run) {
  std::lock_guard lock(mutex_);
  // The due time counts from the start of the current frame, not from the moment of the call, so
  // jobs queued within one frame with the same delay get equal due times.
  waiting_.push_back({std::move(label), now_ + delay, std::move(run), std::move(ad)});
}

void LocalAdNetwork::Report(std::string_view label) {
  std::function<void(std::string_view)> sink;
  {
    std::lock_guard lock(mutex_);
    // The sink is copied and called outside the lock, because a sink that queued something or
    // replaced itself would otherwise block on mutex_.
    sink = sink_;
  }
  if (sink) sink(fmt::format("ad {}", label));
}

void LocalAdNetwork::RunOnWorker(std::vector<Job> jobs, bool wait) {
  std::unique_lock lock(mutex_);
  for (Job& job : jobs) toRun_.push_back(std::move(job));
  handed_ += jobs.size();
  // The target is a running total, so waiting covers earlier jobs too: with 7 handed over before
  // and 2 now, it returns once finished_ reaches 9. Never wait from inside a callback: its own job
  // counts as finished only after it returns, so the wait would not end.
  unsigned long long target = handed_;
  if (!jobs.empty()) wake_.notify_all();  // nothing new: the worker has nothing to wake for (every frame asks)
  if (wait) wake_.wait(lock, [&] { return finished_ >= target; });
}

void LocalAdNetwork::WaitForWorker() { RunOnWorker({}, true); }

void LocalAdNetwork::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The worker and the waiting caller sleep on the same condition variable, each with its own
    // condition. That is why notify_all is used: waking a single sleeper could pick the wrong one.
    wake_.wait(lock, [&] { return stopping_ || !toRun_.empty(); });
    if (toRun_.empty()) return;  // stopping with nothing handed over
    Job job = std::move(toRun_.front());
    toRun_.pop_front();
    lock.unlock();
    // Tested just before running, since the ad may have been destroyed after the job was handed
    // over. Jobs without an ad are run regardless.
    if (!job.ad || !job.ad->IsDestroyed()) {
      Report(job.label);
      try {
        job.run();
      } catch (const std::exception& e) {
        // A callback that throws must not take the network down with it.
        engine::log::Error("ad callback '{}' threw: {}", job.label, e.what());
      }
    }
    job = {};  // the ad and the callback go before the main thread goes on
    lock.lock();
    // Skipped jobs and those that threw a standard exception count as well; otherwise finished_
    // would stay behind handed_ and the next frame would wait forever.
    ++finished_;
    wake_.notify_all();
  }
}

void LocalAdNetwork::StartFrame(double realSeconds) {
  WaitForWorker();
  std::vector<Job> due;
  {
    std::lock_guard lock(mutex_);
    now_ = realSeconds;
    // The clock moves on in scripted mode too, but nothing becomes due by itself.
    if (timing_ == Timing::Scripted) return;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      // The small tolerance keeps a rounding error in the sum of clock and latency from delaying a
      // job by a whole frame.
      if (it->due <= now_ + 1e-9) {
        due.push_back(std::move(*it));
        it = waiting_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Stable, so jobs with equal due times keep the order they were queued in: "opening" stays
  // before "paid", and "earned_reward" before "closed".
  std::stable_sort(due.begin(), due.end(), [](const Job& a, const Job& b) { return a.due < b.due; });
  RunOnWorker(std::move(due), false);
}

void LocalAdNetwork::AdvanceFullScreen(float unscaledDelta) {
  if (!showing_) return;
  showing_->elapsed += unscaledDelta;
  double duration = config_[showing_->ad->format()].duration;
  // Paying comes before the closing test, so one long frame that passes both points still queues
  // the reward first. With a duration of 5, the reward is due at 5 and the close at 5.5.
  if (PaysReward(showing_->ad->format()) && !showing_->earned && showing_->elapsed >= duration) EarnReward();
  // Headless nobody presses close: the ad goes once it has run (a rewarded one just after paying).
  double closeAt = duration + (PaysReward(showing_->ad->format()) ? 0.5 : 0.0);
  if (closesByItself_ && showing_->elapsed >= closeAt) CloseFullScreen();
}

std::vector<std::string> LocalAdNetwork::Pending() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> labels;
  for (const Job& job : waiting_) labels.push_back(job.label);
  return labels;
}

bool LocalAdNetwork::Fire(Format format, std::string_view event) {
  return Fire(fmt::format("{} {}", ads::FormatName(format), event));
}

bool LocalAdNetwork::Fire(std::string_view label) {
  std::optional<Job> job;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.label == label; });
    if (it == waiting_.end()) return false;
    // The job leaves waiting_ before it runs and its due time is ignored. The lock must be
    // released first, as RunOnWorker takes the same mutex.
    job = std::move(*it);
    waiting_.erase(it);
  }
  std::vector<Job> one;
  one.push_back(std::move(*job));
  RunOnWorker(std::move(one), true);
  return true;
}

void LocalAdNetwork::FireAll() {
  for (;;) {
    // One job per round, so those queued by a callback are run as well; a callback that always
    // queues another would keep this loop going.
    std::vector<Job> one;
    {
      std::lock_guard lock(mutex_);
      if (waiting_.empty()) return;
      one.push_back(std::move(waiting_.front()));
      waiting_.pop_front();
    }
    RunOnWorker(std::move(one), true);
  }
}

// -- The SDK calls --------------------------------------------------------------------------------

TestAdOverlay* LocalAdNetwork::Overlay() {
  if (TestAdOverlay* live = overlay_.get()) return live;
  engine::GameObject* host = engine::GameObject::Create("TestAds");
  engine::DontDestroyOnLoad(host);
  // weak_from_this yields a usable pointer only when a shared_ptr owns the network, and not yet in
  // the constructor, so the overlay is made on first need.
  TestAdOverlay* overlay = TestAdOverlay::Attach(*host, weak_from_this());
  overlay_ = overlay;
  return overlay;
}

bool LocalAdNetwork::Draw(double chance) {
  // Certain outcomes use no random number, so setting a chance to 0 or 1 shifts the later draws of
  // a seeded run.
  if (chance <= 0) return false;
  if (chance >= 1) return true;
  return std::uniform_real_distribution<double>(0, 1)(random_) < chance;
}

void LocalAdNetwork::Initialize(ads::MobileAds::InitCallback done) {
  Overlay();
  // Stays null when start-up is set to fail, and the callback receives that null as its sign of
  // failure.
  std::shared_ptr<const ads::InitializationStatus> status;
  if (!config_.initFails) {
    auto s = std::make_shared<ads::InitializationStatus>();
    for (const auto& [name, state] : config_.adapters)
      s->adapters[name] = {state, state == ads::AdapterState::Ready ? "Ready." : "Adapter not started."};
    status = std::move(s);
  }
  Queue(status ? "sdk initialized" : "sdk failed", nullptr, config_.initLatency,
        [done = std::move(done), status] { done(status); });
}

void LocalAdNetwork::QueueAdEvent(const std::shared_ptr<ads::Ad>& ad, std::string_view event, double delay,
                                  std::function<void(ads::Ad&)> call) {
  Queue(fmt::format("{} {}", ads::FormatName(ad->format()), event), ad, delay,
        [ad, call = std::move(call)] { call(*ad); });
}

void LocalAdNetwork::Load(std::shared_ptr<ads::Ad> ad) {
  Overlay();
  const AdFormatConfig& f = config_[ad->format()];
  if (ad->format() == Format::Banner)
    if (auto view = std::dynamic_pointer_cast<ads::BannerView>(ad)) banners_.push_back(view);
  std::optional<ads::AdError> error;
  // The unit is checked before the draw, so a refused unit uses no random number. Either failure
  // is reported after the same latency as a success.
  if (!IsTestUnit(ad->format(), ad->adUnitId())) {
    error = ads::AdError{kInvalidRequest, fmt::format("Invalid request: '{}' is not a {} ad unit of this network.",
                                                      ad->adUnitId(), ads::FormatName(ad->format()))};
  } else if (!Draw(f.fill)) {
    error = ads::AdError{kNoFill, "No fill."};
  }
  if (error) {
    QueueAdEvent(ad, "failed_to_load", f.latency, [error = *error](ads::Ad& a) {
      if (a.onFailedToLoad) a.onFailedToLoad(error);
    });
    return;
  }
  QueueAdEvent(ad, "loaded", f.latency, [](ads::Ad& a) {
    // The ad becomes ready only when this job runs, and before the handler, which may therefore
    // check IsLoaded itself.
    SetLoaded(a, true);
    if (a.onLoaded) a.onLoaded();
  });
}

void LocalAdNetwork::FailShow(const std::shared_ptr<ads::Ad>& ad, std::string message) {
  QueueAdEvent(ad, "failed_to_show", 0, [error = ads::AdError{kShowFailed, std::move(message)}](ads::Ad& a) {
    if (a.onFailedToShow) a.onFailedToShow(error);
  });
}

void LocalAdNetwork::Show(std::shared_ptr<ads::Ad> ad) {
  if (!IsFullScreen(ad->format())) return;
  // These refusals leave the ad's loaded state and the ad on screen untouched. The random failure
  // is drawn last, only for a show that could otherwise succeed.
  if (showing_) return FailShow(ad, "Another full-screen ad is showing.");
  if (!ad->IsLoaded()) return FailShow(ad, "The ad is not ready.");
  if (Draw(config_[ad->format()].showFailure)) return FailShow(ad, "The ad could not be shown.");
  SetLoaded(*ad, false);  // an ad is shown once
  showing_ = std::make_unique<Showing>(Showing{ad});
  Overlay()->OpenFullScreen();
  // The ad covers the app: it loses focus and pauses, as it would on a phone.
  if (engine::Engine* e = engine::Engine::Current()) {
    e->QueueApplicationFocus(false);
    e->QueueApplicationPause(true);
  }
  QueueAdEvent(ad, "opening", 0, [](ads::Ad& a) {
    if (a.onOpening) a.onOpening();
  });
  QueueAdEvent(ad, "paid", 0, [](ads::Ad& a) {
    if (a.onPaid) a.onPaid(ads::AdValue{1000, "USD"});
  });
}

void LocalAdNetwork::EarnReward() {
  // Set at once rather than in the queued callback, so the next frame does not pay again.
  showing_->earned = true;
  if (showing_->ad->format() == Format::Rewarded) {
    QueueAdEvent(showing_->ad, "earned_reward", 0, [](ads::Ad& a) {
      auto& rewarded = static_cast<ads::RewardedAd&>(a);
      if (rewarded.onUserEarnedReward) rewarded.onUserEarnedReward(ads::Reward{});
    });
  } else {
    QueueAdEvent(showing_->ad, "earned_reward", 0, [](ads::Ad& a) {
      const auto& handler = RewardHandlerOf(static_cast<ads::RewardedInterstitialAd&>(a));
      if (handler) handler(ads::Reward{});
    });
  }
  if (TestAdOverlay* overlay = overlay_.get()) overlay->Refresh();
}

void LocalAdNetwork::CloseFullScreen() {
  if (!showing_) return;
  // Keeps the ad alive for the "closed" job, since resetting showing_ drops the reference held
  // there. Closing before the duration is reached pays nothing, because only AdvanceFullScreen
  // calls EarnReward.
  std::shared_ptr<ads::Ad> ad = showing_->ad;
  showing_.reset();
  if (TestAdOverlay* overlay = overlay_.get()) overlay->CloseFullScreen();
  if (engine::Engine* e = engine::Engine::Current()) {
    e->QueueApplicationPause(false);
    e->QueueApplicationFocus(true);
  }
  QueueAdEvent(ad, "closed", 0, [](ads::Ad& a) {
    if (a.onClosed) a.onClosed();
  });
}

std::optional<Format> LocalAdNetwork::ShowingFormat() const {
  if (!showing_) return std::nullopt;
  return showing_->ad->format();
}

void LocalAdNetwork::BannerChanged(ads::BannerView&) {
  if (TestAdOverlay* overlay = overlay_.get()) overlay->Refresh();
}

void LocalAdNetwork::Destroyed(ads::Ad& ad) {
  // Any thread. Its waiting callbacks are dropped; the overlay forgets a destroyed banner itself.
  std::lock_guard lock(mutex_);
  // Reaches only jobs still in waiting_; those already handed over are skipped by the worker's own
  // IsDestroyed test.
  std::erase_if(waiting_, [&](const Job& j) { return j.ad.get() == &ad; });
}

std::vector<std::shared_ptr<ads::BannerView>> LocalAdNetwork::Banners() {
  std::vector<std::shared_ptr<ads::BannerView>> live;
  // Drops dead and destroyed views from the list while collecting the live ones, whose returned
  // pointers keep them alive for the caller.
  std::erase_if(banners_, [&](const std::weak_ptr<ads::BannerView>& weak) {
    auto view = weak.lock();
    if (!view || view->IsDestroyed()) return true;
    live.push_back(std::move(view));
    return false;
  });
  return live;
}

}  // namespace sdk
