// The local test ad network as the game meets it: which units it serves, callbacks on its own thread
// after their latency, full-screen ads that pause the app and pay only when watched to the end.
#include <atomic>

#include "ads_fixture.h"
#include "sdk/ad_network_config.h"

using namespace ads_test;
using ads::Format;

namespace {

// One unit the network serves for each format. The banner unit also stands in as a unit of the
// wrong format when an interstitial asks for it.
constexpr const char* kBannerUnit = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kInterstitialUnit = "ca-app-pub-3940256099942544/8691691433";

// Collects two records of the same events: `lines` holds what the network reports to its event
// sink, and the probe's `seen` holds the focus and pause messages the app receives.
struct NetworkTest : AdsTest {
  std::vector<std::string> lines;
  void SetUp() override {
    AdsTest::SetUp();
    engine::GameObject::Create("Probe")->AddComponent<AppProbe>();
  }
  AppProbe& Probe() { return *engine::FindObjectOfType<AppProbe>(); }
  // InstallNetwork puts a new network in place, so the sink has to be attached again each time.
  // The text is copied into a string because a view need not outlive the call.
  void Install(sdk::AdNetworkConfig config, sdk::LocalAdNetwork::Timing timing) {
    InstallNetwork(config, timing);
    network->SetEventSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  // A loaded rewarded ad whose callbacks count what happened.
  std::shared_ptr<ads::RewardedAd> LoadedRewarded(std::atomic<int>& earned, std::atomic<int>& closed) {
    auto ad = std::make_shared<ads::RewardedAd>(kRewardedUnit);
    ad->onUserEarnedReward = [&](const ads::Reward&) { ++earned; };
    ad->onClosed = [&] { ++closed; };
    ad->LoadAd({});
    runner.RunFor(0.2);
    // A callback may still be running when the 0.2 s are over; waiting for the worker lets it
    // finish before the caller looks at the ad.
    network->WaitForWorker();
    return ad;
  }
};

}  // namespace

// Error code 1 stands for a unit the network does not serve in that format, and 3 for a known unit
// that had no fill. A successful load leaves the code at 0.
TEST_F(NetworkTest, ServesOnlyItsTestUnitsAndAnswersOnItsOwnThread) {
  struct Case {
    Format format;
    std::string unit;
    double fill;
    std::string event;
    int errorCode;
  } cases[] = {
      {Format::Banner, kBannerUnit, 1, "loaded", 0},
      {Format::Interstitial, kInterstitialUnit, 1, "loaded", 0},
      {Format::Interstitial, "ca-app-pub-3940256099942544/1033173712", 1, "loaded", 0},
      {Format::Banner, "ca-app-pub-7355140628117402/1000000001", 1, "failed_to_load", 1},  // not a unit it knows
      {Format::Interstitial, kBannerUnit, 1, "failed_to_load", 1},                         // a unit of another format
      {Format::Banner, kBannerUnit, 0, "failed_to_load", 3},                               // no fill
  };
  // Each case installs its own network, so neither the fill setting nor a pending event carries
  // over.
  for (const Case& c : cases) {
    sdk::AdNetworkConfig config = QuickNetwork();
    config[c.format].fill = c.fill;
    Install(config, sdk::LocalAdNetwork::Timing::Scripted);
    // Both branches need one common type, so the banner is turned into a pointer to the base class
    // explicitly and the interstitial then converts to match.
    std::shared_ptr<ads::Ad> ad = c.format == Format::Banner
                                      ? std::shared_ptr<ads::Ad>(std::make_shared<ads::BannerView>(c.unit, ads::AdSize::Banner(), ads::AdPosition::Top))
                                      : std::make_shared<ads::InterstitialAd>(c.unit);
    std::thread::id calledOn;
    int code = 0;
    // The callbacks write plain locals from another thread. That works because Fire has run the
    // callback by the time it returns, and the locals are read only after that.
    ad->onLoaded = [&] { calledOn = std::this_thread::get_id(); };
    ad->onFailedToLoad = [&](const ads::AdError& e) {
      calledOn = std::this_thread::get_id();
      code = e.code;
    };
    // The load is started through the concrete type; exactly one of the two casts succeeds for
    // each case.
    if (auto* banner = dynamic_cast<ads::BannerView*>(ad.get())) banner->LoadAd({});
    if (auto* inter = dynamic_cast<ads::InterstitialAd*>(ad.get())) inter->LoadAd({});
    runner.Step();
    std::string label = std::string(ads::FormatName(c.format)) + " " + c.event;
    // Comparing the whole list also proves that a request queues one answer and no more, for
    // example just "banner loaded".
    EXPECT_EQ(network->Pending(), std::vector<std::string>{label}) << c.unit;
    EXPECT_FALSE(ad->IsLoaded()) << "nothing answers before the test fires it";
    ASSERT_TRUE(network->Fire(label));
    // A default id belongs to no thread, so this check fails if the callback never ran; the next
    // one rules out the main thread.
    EXPECT_NE(calledOn, std::thread::id{}) << label;
    EXPECT_NE(calledOn, mainThread) << label;
    EXPECT_EQ(ad->IsLoaded(), c.errorCode == 0) << label;
    EXPECT_EQ(code, c.errorCode) << label;
  }
}

TEST_F(NetworkTest, TimedLoadsAnswerAfterTheirLatencyOnTheRealClock) {
  sdk::AdNetworkConfig config = QuickNetwork();
  config[Format::Interstitial].latency = 0.5;
  Install(config, sdk::LocalAdNetwork::Timing::Timed);
  auto ad = std::make_shared<ads::InterstitialAd>(kInterstitialUnit);
  ad->LoadAd({});
  engine::Time::setTimeScale(0);  // the network's latency is real time: a paused game still gets its ads
  // The two waits straddle the 0.5 s latency: at 0.44 s there is no answer yet, at 0.54 s there
  // is.
  runner.RunFor(0.44);
  EXPECT_FALSE(ad->IsLoaded());
  runner.RunFor(0.1);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(lines, std::vector<std::string>{"ad interstitial loaded"});
}

// Runs the same ad twice, once to its end and once closed halfway. Both runs must pause and resume
// the app and report one close; only the first may report a reward.
TEST_F(NetworkTest, ARewardedAdPausesTheAppAndPaysOnlyWhenWatchedToTheEnd) {
  for (bool watched : {true, false}) {
    Install(QuickNetwork(), sdk::LocalAdNetwork::Timing::Timed);
    // Nobody clicks in the watched run, so the ad has to go away without help once it is over.
    network->SetClosesByItself(true);
    // The probe object lives through both rounds, so the first round's messages have to be
    // removed.
    Probe().seen.clear();
    lines.clear();
    std::atomic<int> earned{0}, closed{0};
    auto ad = LoadedRewarded(earned, closed);
    ASSERT_TRUE(ad->IsLoaded());
    // Drops the line about the load, leaving only the events of the show to compare.
    lines.clear();
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "an ad is shown once";
    runner.Step();
    // Focus is lost before the pause, and on the way back the resume comes before the focus.
    EXPECT_EQ(Probe().seen, (std::vector<std::string>{"blur", "pause"}));
    ASSERT_NE(engine::GameObject::Find("AdCloseBtn"), nullptr) << "a rewarded ad may be closed at any time";
    if (!watched) {
      // One second into a 2 s ad, so it is closed before the reward is due.
      runner.RunFor(1.0);
      EXPECT_EQ(ui.ClickByName("AdCloseBtn"), engine::ClickResult::Clicked);
    }
    runner.RunFor(3.0);  // past its 2 s and the moment it closes by itself
    EXPECT_FALSE(network->IsShowingFullScreen());
    EXPECT_EQ(engine::GameObject::Find("AdCloseBtn"), nullptr);
    EXPECT_EQ(earned.load(), watched ? 1 : 0);
    EXPECT_EQ(closed.load(), 1);
    EXPECT_EQ(Probe().seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    // The "paid" line appears in both runs, so it says nothing about the player's reward; that one
    // is "earned_reward", and it comes before the close.
    std::vector<std::string> expected{"ad rewarded opening", "ad rewarded paid"};
    if (watched) expected.push_back("ad rewarded earned_reward");
    expected.push_back("ad rewarded closed");
    EXPECT_EQ(lines, expected) << (watched ? "watched" : "closed early");
  }
}

TEST_F(NetworkTest, AnInterstitialOffersItsCloseButtonAfterAFewSeconds) {
  Install(QuickNetwork(), sdk::LocalAdNetwork::Timing::Timed);
  auto ad = std::make_shared<ads::InterstitialAd>(kInterstitialUnit);
  ad->LoadAd({});
  runner.RunFor(0.2);
  ad->Show();
  runner.RunFor(0.5);
  EXPECT_EQ(engine::GameObject::Find("AdCloseBtn"), nullptr) << "hidden for its first second";
  EXPECT_NE(engine::GameObject::Find("TestFullScreenAd"), nullptr);
  // Brings the total to 1.1 s, just past the second in which the button stays hidden.
  runner.RunFor(0.6);
  EXPECT_EQ(ui.ClickByName("AdCloseBtn"), engine::ClickResult::Clicked);
  // The click is taken at once, but the ad's object is looked for only after a frame.
  runner.Step();
  EXPECT_EQ(engine::GameObject::Find("TestFullScreenAd"), nullptr);
}

TEST_F(NetworkTest, ShowingAnAdThatIsNotReadyFailsToShow) {
  Install(QuickNetwork(), sdk::LocalAdNetwork::Timing::Scripted);
  auto ad = std::make_shared<ads::InterstitialAd>(kInterstitialUnit);
  std::string error;
  ad->onFailedToShow = [&](const ads::AdError& e) { error = e.message; };
  // Shown without ever being loaded. The refusal does not come back from Show; it is queued as an
  // event like any other answer and reaches onFailedToShow when fired.
  ad->Show();
  EXPECT_FALSE(network->IsShowingFullScreen());
  ASSERT_TRUE(network->Fire(Format::Interstitial, "failed_to_show"));
  EXPECT_EQ(error, "The ad is not ready.");
}

TEST_F(NetworkTest, ADestroyedAdHearsNothingMore) {
  Install(QuickNetwork(), sdk::LocalAdNetwork::Timing::Scripted);
  auto ad = std::make_shared<ads::BannerView>(kBannerUnit, ads::AdSize::Banner(), ads::AdPosition::Top);
  bool heard = false;
  ad->onLoaded = [&] { heard = true; };
  ad->LoadAd({});
  // The load's answer is still waiting at this point. Destroy has to take it out of the queue, so
  // that no later callback reaches an ad the game has given up.
  ad->Destroy();
  EXPECT_TRUE(network->Pending().empty());
  EXPECT_FALSE(heard);
}

// A plain TEST, since parsing needs neither the engine nor a network. Mistyped keys and values out
// of range are refused with a message naming them, instead of being skipped.
TEST(AdNetworkConfig, RefusesWhatItDoesNotUnderstand) {
  // Columns count from 1. In the broken second line a space, the nine characters of the quoted
  // key, a colon, a space and a brace fill 13 columns, which puts the x at 14. The cut-off text is
  // 11 characters long, hence column 11.
  struct Case {
    std::string json;
    std::string error;  // empty: accepted
  } cases[] = {
      {R"({"formats": {"rewarded": {"fill": 0.5, "latency": 2}}})", ""},
      {R"({"formats": {"rewarded": {"fil": 0.5}}})", "unknown key 'fil' in rewarded"},
      {R"({"formats": {"banner": {"fill": 1.5}}})", "banner.fill is 1.5, outside 0 to 1"},
      {R"({"formats": {"video": {}}})", "unknown key 'video' in formats"},
      {R"({"initialization": {"adapters": {"A": "maybe"}}})", "adapter 'A' must be \"ready\" or \"not ready\""},
      // Where the text stops being JSON, never the library's raw message.
      {"{\"seed\": 1,\n \"formats\": {x}}", "not valid JSON at line 2, column 14: syntax error"},
      {R"({"seed": 1,)", "not valid JSON at line 1, column 11"},
  };
  for (const Case& c : cases) {
    sdk::AdNetworkConfigResult r = sdk::ParseAdNetworkConfig(c.json);
    if (c.error.empty()) {
      ASSERT_TRUE(r.config) << r.error;
      // These values belong to the one accepted case; another accepted entry in the table would
      // need expectations of its own.
      EXPECT_EQ((*r.config)[Format::Rewarded].fill, 0.5);
      EXPECT_EQ((*r.config)[Format::Rewarded].latency, 2);
      EXPECT_EQ((*r.config)[Format::Banner].fill, 1.0) << "unset formats keep their defaults";
    } else {
      EXPECT_FALSE(r.config) << c.json;
      // Looks for the expected text anywhere in the message, so the parser may add words around
      // it.
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << r.error;
    }
  }
  // Loads the configuration from the asset directory too, so an edit there that the parser refuses
  // fails this test.
  sdk::AdNetworkConfigResult shipped = sdk::LoadAdNetworkConfig(CURBSIDE_ASSET_DIR "/ads/test_network.json");
  EXPECT_TRUE(shipped.config) << shipped.error;
}
