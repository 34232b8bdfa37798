// The ad manager's guards and its start-up: free memory, ad unit validity, when the SDK starts.
#include "ads_fixture.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "state/RunState.h"

using namespace ads_test;

namespace {

// Checks the ad manager from its memory and ad unit guards through the SDK start to pause
// handling, reward handlers and the quality drop. BuildAds creates the manager, RunFor moves game
// time past its start-up routine, and Fire answers a request the network holds pending. StartAds
// chains those steps for tests that need a running SDK, while the start-up tests stop at or before
// the first attempt. Some results live in static members or PlayerPrefs, so they outlast one
// manager object.
struct AdManagerTest : AdsTest {};

// The Firebase SDK as a list of the "lowMemory" labels of the MemoryInfo events it was sent.
struct MemoryEvents : engine::AnalyticsSdk {
  std::vector<std::string> labels;
  void CheckAndFixDependencies(std::function<void(engine::DependencyStatus)>) override {}
  void SetCollectionEnabled(bool) override {}
  void SetUserProperty(std::string_view, std::string_view) override {}
  void SetSessionTimeout(std::chrono::seconds) override {}
  // The pointer may be null, and an event of another name or shape is dropped, so unrelated
  // analytics calls cannot disturb the list.
  void LogEvent(std::string_view name, const std::vector<engine::FirebaseParameter>* parameters) override {
    if (name == "MemoryInfo" && parameters && parameters->size() == 1 && (*parameters)[0].name == "lowMemory")
      labels.push_back((*parameters)[0].value);
  }
};

}  // namespace

// The figure is cut to whole megabytes and a value equal to the floor is refused. 358399 kB is 349
// MB, so a floor of 350 refuses it; 512000 + 1023 kB still counts as 500 and is refused by 500,
// while one kB more makes 501 and passes.
TEST_F(AdManagerTest, TheMemoryGuardComparesWholeMegabytesWithTheFloor) {
  BuildAds();
  struct Case {
    long long freeKB;
    int threshold;
    bool low;
    std::string label;  // the "lowMemory" label of a low figure
  } cases[] = {
      {512000, -1, true, "greater than 500"},   // exactly 500 MB against the default 500
      {512000 + 1023, -1, true, "greater than 500"},  // still 500 whole MB
      {512000 + 1024, -1, false, ""},
      {358399, 350, true, "less than 350"},
      {240 * 1024, 250, true, "less than 250"},
      {251 * 1024, 250, false, ""},
  };
  auto events = std::make_shared<MemoryEvents>();
  engine::SetAnalyticsSdk(events);
  for (bool analytics : {true, false}) {
    ads->isLowMemoryAnalytics = analytics;
    for (const Case& c : cases) {
      SetFreeMemoryKB(c.freeKB);
      events->labels.clear();
      EXPECT_EQ(ads->IsLowMemory(c.threshold), c.low) << c.freeKB << " kB against " << c.threshold;
      std::vector<std::string> sent;
      // One event is expected per call, also when memory is sufficient: 251 MB passes a floor of
      // 250 and still carries "greater than 500".
      if (analytics) sent.push_back(c.low ? c.label : "greater than 500");
      EXPECT_EQ(events->labels, sent) << c.freeKB << " kB";
    }
  }
  // Without a figure to read the event says so and nothing is refused.
  device->memoryInfoText.reset();
  device->memoryInfoPath = "/nonexistent/meminfo";
  ads->isLowMemoryAnalytics = true;
  events->labels.clear();
  EXPECT_FALSE(ads->IsLowMemory(300));
  EXPECT_EQ(events->labels, std::vector<std::string>{"defaultValue"});
  engine::SetAnalyticsSdk(nullptr);
  ads->isMemoryThreshold = false;
  SetFreeMemoryKB(10);
  EXPECT_FALSE(ads->IsLowMemory(300)) << "with the guard off nothing is refused for memory";
}

TEST_F(AdManagerTest, AMemoryFileWithoutTheFigureRefusesAndAMissingFileNeverDoes) {
  BuildAds();
  device->memoryInfoText = "MemTotal: 4000000 kB\nMemFree: 900000 kB\n";
  EXPECT_TRUE(ads->IsLowMemory(300)) << "the figure stays at its first value, 0";
  EXPECT_EQ(AdsManager_AdmobMediation::memoryAvailable, 0);
  device->memoryInfoText = "mem Available :  700000 kB\n";  // spaces and case do not matter
  EXPECT_FALSE(ads->IsLowMemory(300));
  EXPECT_EQ(AdsManager_AdmobMediation::memoryAvailable, 700000);
  device->memoryInfoText.reset();
  device->memoryInfoPath = "/nonexistent/meminfo";
  SetFreeMemoryKB(0);
  device->memoryInfoText.reset();
  EXPECT_FALSE(ads->IsLowMemory(300));
}

TEST_F(AdManagerTest, TheValidityVerdictIsCleanedAndRememberedForGood) {
  std::string id = " ca-app-pub-123/456";
  // The verdict is stored under the kind's name, not under the ID, so the first ID checked for a
  // kind decides for the later ones. The string is passed by reference and loses its leading space
  // here.
  EXPECT_TRUE(AdsManager_AdmobMediation::IsValidID(id, "Small Banner"));
  EXPECT_EQ(id, "ca-app-pub-123/456");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Small Banner"), 1);
  std::string junk = "not an id";
  EXPECT_TRUE(AdsManager_AdmobMediation::IsValidID(junk, "Small Banner")) << "the stored verdict answers";
  EXPECT_EQ(junk, "not an id") << "and the ID is not looked at";

  std::string bad = "pub-3940256099942544";
  EXPECT_FALSE(AdsManager_AdmobMediation::IsValidID(bad, "App Open"));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Invalid ID Found Against 'App Open'"});
  std::string good = "ca-app-pub-1/2";
  EXPECT_FALSE(AdsManager_AdmobMediation::IsValidID(good, "App Open")) << "a refused kind stays refused";
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("App Open"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("App Open"), 0);
}

TEST_F(AdManagerTest, OnlyTheStartUpRoutineMakesTheFirstAttempt) {
  InstallNetwork();
  BuildAds();
  // One 0.02 s step is too short for the start-up routine to reach its attempt, so the two calls
  // below meet a manager whose SDK has not been started. They must neither start it nor leave an
  // ad request behind.
  runner.Step();
  ads->LoadInterstitial(InterstitialType::interstitial);
  ads->ShowBanner(BannerType::SmallBannerType, AdPosition::Top);
  EXPECT_TRUE(network->Pending().empty());
  EXPECT_EQ(ads->initilizeStatus.load(), InitilizeStatus::None);
  runner.RunFor(0.15);
  EXPECT_EQ(network->Pending(), std::vector<std::string>{"sdk initialized"});
  EXPECT_EQ(ads->initilizeStatus.load(), InitilizeStatus::Initilizing);
}

namespace {
// The start-up routine meets no internet (or too little memory); both come back at once after.
void StartUpWithout(AdsTest& t, bool internet) {
  t.InstallNetwork();
  // The flag names what is present: false removes the network, true keeps it and lowers memory to
  // 200 MB, which is refused although it only equals the floor.
  if (!internet) t.device->reachability = engine::NetworkReachability::NotReachable;
  if (internet) t.SetFreeMemoryKB(200 * 1024);  // at NoInitilizationBelow
  t.BuildAds();
  t.runner.RunFor(0.2);
  // Both conditions are made good whichever was missing, so the calls that follow are turned away
  // for the missed start and not for the device's present state.
  t.device->reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
  t.SetFreeMemoryKB(2048 * 1024);
  t.ads->LoadInterstitial(InterstitialType::interstitial);
  t.ads->LoadRewardedAd(RewardedType::rewardedVideo);
  t.ads->ShowBanner(BannerType::AdaptiveBannerType, AdPosition::Bottom);
  t.runner.RunFor(1);
  EXPECT_TRUE(t.network->Pending().empty());
  EXPECT_EQ(t.ads->initilizeStatus.load(), InitilizeStatus::None);
  EXPECT_FALSE(t.ads->isInitilizingFromStart);
}
}  // namespace

TEST_F(AdManagerTest, NoInternetAtStartUpMeansNoAdsForTheRun) { StartUpWithout(*this, false); }
TEST_F(AdManagerTest, TooLittleMemoryAtStartUpMeansNoAdsForTheRun) { StartUpWithout(*this, true); }

TEST_F(AdManagerTest, AFailedStartIsRetriedByTheNextLoad) {
  sdk::AdNetworkConfig config = QuickNetwork();
  config.initFails = true;
  InstallNetwork(config);
  BuildAds();
  runner.RunFor(0.15);
  ASSERT_TRUE(network->Fire("sdk failed"));
  // Read without a step in between: the failure has to be recorded as the callback arrives, not
  // when the main thread next runs.
  EXPECT_EQ(ads->initilizeStatus.load(), InitilizeStatus::Failed);
  // Unlike a load after a skipped start, a load after a failed one starts the SDK again. The
  // network is still set to fail, so the pending label is "sdk failed" once more.
  ads->LoadInterstitial(InterstitialType::interstitial);
  EXPECT_EQ(network->Pending(), std::vector<std::string>{"sdk failed"}) << "a second attempt, not a load";
}

TEST_F(AdManagerTest, TestModeSwapsEveryUnitBeforeTheFirstAttempt) {
  InstallNetwork();
  BuildAds();
  runner.RunFor(0.15);
  const std::string banner = "ca-app-pub-3940256099942544/6300978111";
  const std::string inter = "ca-app-pub-3940256099942544/8691691433";
  std::pair<const std::string*, std::string> ids[] = {
      {&ads->smallBannerID, banner},
      {&ads->smallBannerGamePlayID, banner},
      {&ads->largeBannerID, banner},
      {&ads->adaptiveBannerID, banner},
      {&ads->smartBannerID, banner},
      {&ads->interstitialID, inter},
      {&ads->interstitialWithoutFBID, inter},
      {&ads->interstitialStaticID, "ca-app-pub-3940256099942544/1033173712"},
      {&ads->rewardedID, "ca-app-pub-3940256099942544/5224354917"},
      {&ads->rewardedInterstitialID, "ca-app-pub-3940256099942544/5354046379"},
      {&ads->appOpenID, "ca-app-pub-3940256099942544/3419835294"},
  };
  for (const auto& [field, expected] : ids) EXPECT_EQ(*field, expected);
  EXPECT_EQ(network->Pending(), std::vector<std::string>{"sdk initialized"});
}

TEST_F(AdManagerTest, StartUpAsksForTheAppOpenAdOnTheFirstLaunchAndTheStaticInterstitialAfter) {
  // Both passes use the same PlayerPrefs, where "isResession" reads 1 after the first launch; the
  // second pass finds it set and asks for the static interstitial instead.
  for (int launch : {1, 2}) {
    SCOPED_TRACE(launch);
    StartAds([](AdsManager_AdmobMediation& m) { m.isDebugLog = true; });
    runner.RunFor(0.15);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isResession"), 1);
    EXPECT_TRUE(Pending(launch == 1 ? "app_open loaded" : "interstitial loaded"));
    EXPECT_FALSE(Pending(launch == 1 ? "interstitial loaded" : "app_open loaded"));
    EXPECT_EQ(ads->interstitialStatic.load() != nullptr, launch == 2);
    runner.RunFor(4);
    EXPECT_TRUE(Pending("banner loaded")) << "the hidden preload of the small banner";
    ASSERT_TRUE(network->Fire("banner loaded"));
    runner.Step();
    EXPECT_TRUE(ads->isSmallBannerLoaded);
    EXPECT_FALSE(ads->isSmallBannerShow);
    EXPECT_TRUE(ads->smallBannerView.load()->hidden());
    // The next launch: the same store, a new manager.
    engine::Destroy(ads->gameObject());
    runner.Step();
    ResetSharedRunState();
    ads::SetAdNetwork(nullptr);
    // StartAds installs a network only when the fixture holds none, so without this the second
    // launch would run with no network installed.
    network.reset();
  }
}

TEST_F(AdManagerTest, ResumingRestoresTimeAndAudioByWhatTheCoverSays) {
  StartAds();
  auto pause = [&](bool paused) {
    engine.QueueApplicationPause(paused);
    runner.Step();
  };
  // No cover up: both come back.
  engine::Time::setTimeScale(1);
  pause(true);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(engine::AudioListener::pause());
  pause(false);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(engine::AudioListener::pause());

  // Back before the pending show call: only the time scale.
  ads->LoadInterstitial(InterstitialType::interstitial);
  ASSERT_TRUE(network->Fire("interstitial loaded"));
  ads->ShowInterstitial(InterstitialType::interstitial, 1);
  // The cover is up and the manager already reports a full-screen ad, though the network has not
  // shown one yet; the pause and resume below fall into this window.
  ASSERT_TRUE(ads->LoadingAdBG()->activeSelf());
  ASSERT_TRUE(ads->IsAdmobShowingFullScreenAd());
  pause(true);
  pause(false);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(engine::AudioListener::pause()) << "audio stays paused: the ad is still to come";
  EXPECT_TRUE(ads->LoadingAdBG()->activeSelf());
}

TEST_F(AdManagerTest, AHandlerAddedFromAnotherThreadRunsOnTheMainThread) {
  StartAds();
  std::thread::id ranOn;
  std::thread adder([&] { AdsManager_AdmobMediation::GetRewards.Add([&] { ranOn = std::this_thread::get_id(); }); });
  adder.join();
  ads->GetRewardCustomCode();
  // ranOn starts as the id of no thread, so equality also proves that the handler ran, and within
  // the call itself, since no step was taken.
  EXPECT_EQ(ranOn, mainThread);
  runner.RunFor(0.35);
  EXPECT_TRUE(AdsManager_AdmobMediation::GetRewards.Empty()) << "cleared 0.3 s of game time after paying";
}

TEST_F(AdManagerTest, TheSetUpObjectDropsQualityOnSmallDevices) {
  // The limit is inclusive: 1024 MB drops quality from 2 to 0, and 1025 MB leaves it alone.
  // Quality is set again on each pass because the first one ends at 0.
  for (int memory : {1024, 1025}) {
    device->quality = 2;
    device->memoryMB = memory;
    engine::GameObject::Create("AdsSetup")->AddComponent<_ads_manager>();
    runner.Step();
    runner.Step();
    EXPECT_EQ(device->quality, memory <= 1024 ? 0 : 2) << memory << " MB";
  }
}
