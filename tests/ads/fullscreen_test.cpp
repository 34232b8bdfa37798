// Interstitials, the app-open ad and rewarded ads: which kind is loaded and shown, the cover and
// the time scale around a full-screen ad, and rewards paid once on the main thread.
#include "ads/Timer.h"
#include "ads_fixture.h"
#include "platform/audio.h"
#include "platform/ui_widgets.h"
#include "state/StopsGameClock.h"

using namespace ads_test;

namespace {

// Adds what the full-screen tests share to AdsTest. `paid` counts the runs of the reward callback
// that Offer registers, and `paidOn` keeps the thread of its latest run, so a test can check both
// that a reward came once and that it came on the main thread.
struct FullScreenTest : AdsTest {
  int paid = 0;
  std::thread::id paidOn;
  // Each test calls this itself instead of getting it from SetUp, because a test may first install
  // a network of its own, as the show-failure test does. FireAll answers the app-open request made
  // in the first 0.15 s, so tests go on with that ad already loaded.
  void Start() {
    StartAds([](AdsManager_AdmobMediation& m) { m.isDebugLog = true; });
    runner.RunFor(0.15);  // the first launch asks for its app-open ad
    network->FireAll();
    runner.Step();
  }
  // The label names only the format, so it is the same for the plain, static and withoutFB kinds.
  // Fire finds nothing when LoadInterstitial made no request, and the ASSERT then leaves this
  // helper only, not the calling test.
  void LoadedInterstitial(InterstitialType kind) {
    ads->LoadInterstitial(kind);
    ASSERT_TRUE(network->Fire("interstitial loaded"));
  }
  // The rewarded-offer sequence every caller uses.
  void Offer() {
    // The order matters: SetNull drops earlier registrations, so after Add it would drop this one
    // too, and RewardedAdCall comes last so that the callback is in place before any payout.
    ads->SetNull();
    AdsManager_AdmobMediation::GetRewards.Add([this] {
      ++paid;
      paidOn = std::this_thread::get_id();
    });
    ads->RewardedAdCall();
  }
  // A countdown that is not on screen is not found, so it reads as "<hidden>" and a test can
  // compare text without a null check.
  std::string TimerText() {
    engine::GameObject* t = engine::GameObject::Find("timerText");
    return t ? t->GetComponent<engine::Text>()->text : "<hidden>";
  }
  // Runs the frames of a full-screen ad the network shows, firing its callbacks as they come.
  void Watch(double seconds) {
    // Callbacks are fired before each frame, so the frame can act on what they wrote. With 0.02 s
    // a round, Watch(0.05) makes rounds at 0, 0.02 and 0.04, then the closing one below.
    for (double t = 0; t < seconds; t += 0.02) {
      network->FireAll();
      runner.Step();
    }
    // The last frame of the loop may itself have queued a callback; this delivers it and gives the
    // main thread one more frame to react.
    network->FireAll();
    runner.Step();
  }
};

}  // namespace

// Free memory decides the kind: at 2048 MB the plain one is requested, at 350 MB the static one,
// and at 280 MB none. Without its id flag, withoutFB becomes the plain kind.
TEST_F(FullScreenTest, InterstitialLoadsFallBackToTheStaticKindWhenMemoryIsShort) {
  Start();
  struct Case {
    int freeMB;
    InterstitialType asked;
    bool withoutFBFlag;
    const char* loads;  // the held field that is set
  } cases[] = {
      {2048, InterstitialType::interstitial, true, "interstitial"},
      {350, InterstitialType::interstitial, true, "interstitialStatic"},
      {280, InterstitialType::interstitial, true, ""},
      {2048, InterstitialType::interstitial_withoutFB, true, "interstitial_withoutFB"},
      {2048, InterstitialType::interstitial_withoutFB, false, "interstitial"},
  };
  for (const Case& c : cases) {
    // A kind already held is not requested again, so what the previous case loaded has to go
    // first.
    for (auto* held : {&ads->interstitial, &ads->interstitialStatic, &ads->interstitial_withoutFB}) held->store(nullptr);
    // The helper takes kilobytes, so 350 MB is passed as 358400.
    SetFreeMemoryKB(c.freeMB * 1024LL);
    ads->isInterstitial_withoutFB_IdAvailable = c.withoutFBFlag;
    ads->LoadInterstitial(c.asked);
    std::string held = ads->interstitial.load()             ? "interstitial"
                       : ads->interstitialStatic.load()     ? "interstitialStatic"
                       : ads->interstitial_withoutFB.load() ? "interstitial_withoutFB"
                                                            : "";
    EXPECT_EQ(held, c.loads) << c.freeMB << " MB";
    // Answers this case's load, so that no pending event is carried into the next one.
    network->FireAll();
  }
  // A second request of a kind already held does nothing.
  SetFreeMemoryKB(2048 * 1024);
  // The last case asked for withoutFB without its flag and so left a plain interstitial in this
  // field. An unchanged pointer below shows that the second request did not replace it.
  auto first = ads->interstitial.load();
  ads->LoadInterstitial(InterstitialType::interstitial);
  EXPECT_EQ(ads->interstitial.load(), first);
}

TEST_F(FullScreenTest, ShowingTakesTheBestLoadedKindOrOnlySetsTheTimeScale) {
  Start();
  // Starts from a value other than the 1 passed to ShowInterstitial, so that the change can be
  // seen.
  engine::Time::setTimeScale(0.5f);
  ads->ShowInterstitial(InterstitialType::interstitial, 1);
  EXPECT_EQ(engine::Time::timeScale(), 1) << "nothing loaded: only the time scale";
  EXPECT_FALSE(ads->LoadingAdBG()->activeSelf());
  EXPECT_FALSE(ads->IsAdmobShowingFullScreenAd());

  // The plain one is loaded, the withoutFB one is not: withoutFB falls back to the static kind only.
  LoadedInterstitial(InterstitialType::interstitial);
  // The static kind is not loaded yet, so this request finds nothing, although a plain
  // interstitial is ready.
  ads->ShowInterstitial(InterstitialType::interstitial_withoutFB, 1);
  EXPECT_FALSE(ads->LoadingAdBG()->activeSelf());

  LoadedInterstitial(InterstitialType::interstitialStatic);
  // With the plain one dropped, only the static one is left for a request of the plain kind to
  // fall back to.
  ads->interstitial.store(nullptr);
  ads->ShowInterstitial(InterstitialType::interstitial, 1);
  EXPECT_TRUE(ads->LoadingAdBG()->activeSelf());
  // Blocked while an interstitial is on its way, so that the return to the foreground after it
  // does not bring up an app-open ad as well.
  EXPECT_FALSE(ads->isAppOpenCanShow);
  // The cover goes up within the call, but the ad itself is shown a moment later; 0.25 s is enough
  // to get past that delay.
  runner.RunFor(0.25);
  EXPECT_TRUE(Logged("Interstitial Static Show"));
  EXPECT_TRUE(network->IsShowingFullScreen());
}

// Follows one interstitial from cover to close: banner parked, app paused, ad closed, cover down,
// and only then time, sound and banner given back.
TEST_F(FullScreenTest, AClosedInterstitialGivesBackTheGameItsBannerAndItsTime) {
  Start();
  ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
  network->FireAll();
  runner.Step();
  LoadedInterstitial(InterstitialType::interstitial);
  engine::Time::setTimeScale(1);
  ads->ShowInterstitial(InterstitialType::interstitial, 1);
  EXPECT_TRUE(ads->smallBannerView.load()->hidden()) << "parked under the cover";
  runner.RunFor(0.25);
  ASSERT_TRUE(network->IsShowingFullScreen());
  EXPECT_EQ(engine::Time::timeScale(), 0) << "the app is paused under the ad";
  EXPECT_TRUE(engine::AudioListener::pause());
  // The test network hides an interstitial's close button for the first second, so a click before
  // that would find no button.
  Watch(1.2);
  ASSERT_EQ(ui.ClickByName("AdCloseBtn"), engine::ClickResult::Clicked);
  Watch(0.05);
  EXPECT_FALSE(ads->LoadingAdBG()->activeSelf());
  EXPECT_EQ(ads->interstitial.load(), nullptr) << "a closed interstitial is gone; callers load the next";
  // The time scale returns 0.1 s after the close, later than the cover goes down. That is why the
  // cover is checked after the first 0.05 s and the time scale only after this wait.
  Watch(0.12);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FALSE(ads->smallBannerView.load()->hidden()) << "the banner came back";
  EXPECT_TRUE(ads->isAppOpenCanShow) << "the foreground after the ad re-arms the app-open ad";
  EXPECT_TRUE(ads->IsAppOpenAdLoaded()) << "and did not show it";
}

TEST_F(FullScreenTest, AnAdGoneBeforeTheShowCallTakesTheCoverDownAgain) {
  Start();
  LoadedInterstitial(InterstitialType::interstitial);
  ads->ShowInterstitial(InterstitialType::interstitial, 1);
  ASSERT_TRUE(ads->LoadingAdBG()->activeSelf());
  // Emptied between the cover going up and the delayed show. The show step has to look at the
  // field again, or the player would be left behind a cover with no ad to close.
  ads->interstitial.store(nullptr);  // as its closed or failed callback does
  runner.RunFor(0.25);
  EXPECT_FALSE(ads->LoadingAdBG()->activeSelf());
  EXPECT_FALSE(ads->IsAdmobShowingFullScreenAd());
}

// Both an app-open ad and a static interstitial are ready here, so the result shows a preference
// and not just the only ad available.
TEST_F(FullScreenTest, TheReLaunchAdPrefersTheAppOpenAd) {
  Start();
  ASSERT_TRUE(ads->IsAppOpenAdLoaded());
  LoadedInterstitial(InterstitialType::interstitialStatic);
  engine::GameObject::Create("Menu")->AddComponent<ResessionADMngr>();
  runner.RunFor(0.6);
  ASSERT_EQ(network->ShowingFormat(), ads::Format::AppOpen);
  EXPECT_TRUE(ads->IsInterstitialLoaded(InterstitialType::interstitialStatic)) << "kept for later";
}

TEST_F(FullScreenTest, TheGarageAsksForTheStaticKindOnly) {
  Start();
  LoadedInterstitial(InterstitialType::interstitial);
  engine::GameObject::Create("Garage")->AddComponent<GarrageAdManger>();
  // Only the plain kind is loaded. The fallback runs from plain to static and not the other way,
  // so nothing may show and no cover may stay up.
  runner.RunFor(0.3);
  EXPECT_FALSE(network->IsShowingFullScreen());
  EXPECT_FALSE(ads->LoadingAdBG()->activeSelf());
}

TEST_F(FullScreenTest, WithNothingReadyTheCountdownFetchesAVideoWhichPaysOnce) {
  Start();
  Offer();
  // The text is there as soon as RewardedAdCall returns, before a frame has run.
  EXPECT_EQ(TimerText(), "07");
  ASSERT_NE(ads->rewardedAd.load(), nullptr) << "the countdown asks for a video";
  EXPECT_FALSE(ads->IsRewardedLoaded());
  auto asked = ads->rewardedAd.load();
  ads->LoadRewardedAd(RewardedType::rewardedVideo);
  EXPECT_EQ(ads->rewardedAd.load(), asked) << "no second request while one is on its way";

  engine::Time::setTimeScale(0);
  runner.RunFor(2);
  EXPECT_EQ(TimerText(), "07") << "the countdown counts game time";
  engine::Time::setTimeScale(1);
  // Three full seconds of game time take the countdown from 07 to 04; the extra 0.1 s absorbs
  // frame rounding.
  runner.RunFor(3.1);
  EXPECT_EQ(TimerText(), "04");
  ASSERT_TRUE(network->Fire("rewarded loaded"));  // the video arrives during the countdown
  runner.RunFor(4.2);  // each second starts in the frame the last one ended
  EXPECT_EQ(TimerText(), "<hidden>");
  // The countdown is over, but the video still has to wait for the short delay under the cover.
  runner.RunFor(0.2);
  ASSERT_EQ(network->ShowingFormat(), ads::Format::Rewarded);
  EXPECT_EQ(paid, 0);
  Watch(2.5);  // the video's 2 s, then the reward's way to the main thread
  Watch(0.3);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(paidOn, mainThread);
  ASSERT_EQ(ui.ClickByName("AdCloseBtn"), engine::ClickResult::Clicked);
  Watch(0.5);
  EXPECT_EQ(paid, 1) << "closing after the reward pays nothing more";
  EXPECT_TRUE(AdsManager_AdmobMediation::GetRewards.Empty());
  // Calls the payout directly with the list empty, as a stray reward callback would.
  ads->GetRewardCustomCode();
  EXPECT_EQ(paid, 1) << "a later reward without a new registration runs nothing";
}

TEST_F(FullScreenTest, AVideoClosedEarlyPaysNothing) {
  Start();
  // Loaded before the offer, so the video shows within 0.25 s and no countdown has to run.
  ads->LoadRewardedAd(RewardedType::rewardedVideo);
  ASSERT_TRUE(network->Fire("rewarded loaded"));
  Offer();
  runner.RunFor(0.25);
  ASSERT_EQ(network->ShowingFormat(), ads::Format::Rewarded);
  // Half of the 2 s video, so the close comes before the reward is earned.
  Watch(1);
  ASSERT_EQ(ui.ClickByName("AdCloseBtn"), engine::ClickResult::Clicked);
  Watch(1);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(ads->rewardedAd.load(), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(ads->LoadingAdBG()->activeSelf());
}

TEST_F(FullScreenTest, ShortMemoryTurnsAVideoIntoARewardedInterstitialOrNothing) {
  Start();
  // At 420 MB a request for a rewarded video goes out as a rewarded interstitial, and that counts
  // as a loaded rewarded ad.
  SetFreeMemoryKB(420 * 1024);
  ads->LoadRewardedAd(RewardedType::rewardedVideo);
  EXPECT_TRUE(Pending("rewarded_interstitial loaded"));
  runner.Step();
  EXPECT_TRUE(Logged("rewardedInterstitial Request send"));
  ASSERT_TRUE(network->Fire("rewarded_interstitial loaded"));
  EXPECT_TRUE(ads->IsRewardedLoaded());

  // Memory is checked again at show time: the ad loaded at 420 MB is still held, yet it is not
  // shown at 330 MB.
  SetFreeMemoryKB(330 * 1024);
  Offer();
  runner.RunFor(0.3);
  EXPECT_FALSE(network->IsShowingFullScreen()) << "at 330 MB no rewarded ad shows";
  EXPECT_EQ(AdsManager_AdmobMediation::GetRewards.Count(), 1u) << "the offer waits for the next SetNull";
}

TEST_F(FullScreenTest, TheCountdownParksTheLargeBannerAndBringsItBack) {
  Start();
  ads->ShowBanner(BannerType::LargeBannerType, AdPosition::TopRight);
  network->FireAll();
  runner.Step();
  ads->ShowBanner(BannerType::LargeBannerType, AdPosition::TopRight);
  ASSERT_TRUE(ads->isLargeBannerShow);
  // The network refuses units it does not know, so the load fails and the countdown runs out with
  // nothing to show.
  ads->rewardedID = "ca-app-pub-1/never-fills";  // no video comes
  Offer();
  EXPECT_FALSE(ads->isLargeBannerShow);
  network->FireAll();
  // Seven one-second steps and a little more, since each step ends on a frame and not exactly on
  // the second.
  runner.RunFor(7.2);
  EXPECT_EQ(engine::GameObject::Find("timerText"), nullptr) << "the countdown is over";
  EXPECT_TRUE(ads->isLargeBannerShow);
  EXPECT_EQ(ads->lastLargeBannerPosition, AdPosition::TopRight);
  EXPECT_EQ(paid, 0);
}

TEST_F(FullScreenTest, AnAdThatFailsToShowGivesBackTheGameItsTimeAndItsBanners) {
  sdk::AdNetworkConfig config = QuickNetwork();
  // Loads still fill; only presenting fails, each time. This must be installed before Start, whose
  // app-open load goes to the network in place at that moment.
  for (ads::Format f : {ads::Format::Interstitial, ads::Format::Rewarded, ads::Format::AppOpen}) config[f].showFailure = 1;
  InstallNetwork(config);
  Start();
  ASSERT_TRUE(ads->IsAppOpenAdLoaded());
  ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
  network->FireAll();
  runner.Step();
  auto parked = [&] { return ads->smallBannerView.load()->hidden(); };
  // The app goes to the background while the game stands still (0 is the saved time scale), and
  // its return shows the app-open ad, which fails to present.
  engine::Time::setTimeScale(0);
  engine.QueueApplicationPause(true);
  runner.Step();
  engine.QueueApplicationPause(false);
  runner.Step();
  ASSERT_EQ(ads->lastTimeScale, 0);
  // The app-open ad comes up in the frame after the return, not in the one that handles the
  // resume.
  runner.Step();
  ASSERT_TRUE(parked()) << "the app-open ad parked the banner";
  Watch(0.4);
  EXPECT_FALSE(ads->IsAppOpenAdLoaded());
  EXPECT_FALSE(ads->LoadingAdBG()->activeSelf());
  EXPECT_FALSE(parked()) << "app-open: the banner came back";
  EXPECT_FALSE(ads->afterLoadingBannerShowAction) << "app-open: so a focus change does not wait for it either";

  // Only the running scale is set; the 0 saved at the pause stays in lastTimeScale. A failure path
  // that restored the saved value would freeze the game, which the loop below checks.
  engine::Time::setTimeScale(1);
  struct Case {
    const char* kind;
    std::function<void()> show;
  } cases[] = {
      {"interstitial",
       [&] {
         LoadedInterstitial(InterstitialType::interstitial);
         ads->ShowInterstitial(InterstitialType::interstitial, 1);
       }},
      {"rewarded",
       [&] {
         ads->LoadRewardedAd(RewardedType::rewardedVideo);
         ASSERT_TRUE(network->Fire("rewarded loaded"));
         ads->ShowRewardedAd();
       }},
  };
  // The cases share one network and one banner, so each relies on the one before having brought
  // the banner back; otherwise the parked check would prove nothing.
  for (const Case& c : cases) {
    c.show();
    ASSERT_TRUE(parked()) << c.kind;
    Watch(0.4);
    EXPECT_FALSE(network->IsShowingFullScreen()) << c.kind;
    EXPECT_EQ(engine::Time::timeScale(), 1) << c.kind << ": not the 0 saved at the earlier pause";
    EXPECT_FALSE(ads->LoadingAdBG()->activeSelf()) << c.kind;
    EXPECT_FALSE(parked()) << c.kind << ": the banner came back";
  }
}

TEST_F(FullScreenTest, APanelThatStopsTheGameOpenedAsTheAdClosesKeepsItStill) {
  Start();
  LoadedInterstitial(InterstitialType::interstitial);
  engine::Time::setTimeScale(1);
  ads->ShowInterstitial(InterstitialType::interstitial, 1);
  runner.RunFor(0.25);
  ASSERT_TRUE(network->IsShowingFullScreen());
  Watch(1.2);
  ASSERT_EQ(ui.ClickByName("AdCloseBtn"), engine::ClickResult::Clicked);
  Watch(0.05);
  ASSERT_FALSE(ads->LoadingAdBG()->activeSelf()) << "the ad has closed; its time scale comes back 0.1 s later";
  // Meanwhile the player opens a level's settings, which stand the game still.
  engine::GameObject* settings = engine::GameObject::Create("SettingsPanel");
  // This component tells the delayed restore that something still holds the clock. Without such a
  // panel the same waits end with a time scale of 1, as in the closed-interstitial test above.
  settings->AddComponent<StopsGameClock>();
  engine::Time::setTimeScale(0);
  // Runs past the 0.1 s after which the time scale would come back.
  Watch(0.12);
  EXPECT_EQ(engine::Time::timeScale(), 0) << "the settings are still open";
}
