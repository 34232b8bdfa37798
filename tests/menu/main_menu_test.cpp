// The main-menu controller: menu start, level launch by mode and level, the interstitial before a
// level, the opponent bet, rewarded coins, the back-button cadence and the quit panel.
#include <stdexcept>

#include "menu/MainMenuManager.h"
#include "menu_fixture.h"
#include "platform/audio.h"
#include "settings/SoundsManager.h"
#include "state/GlobalManager.h"
#include "state/PanelInfo.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

using engine::GameObject;
using engine::PlayerPrefs;
using ::testing::ElementsAre;

namespace {

// Fixture for the controller on its own: it stands in a hand-built scene of bare objects, and the
// tests call its methods directly instead of pressing buttons. Apart from ads, which SetUp fills,
// the pointers stay null until BuildMenu runs, so a test calls that before it reads them. A second
// BuildMenu in one test repoints them to the new controller's objects.
struct MainMenuTest : MenuTest {
  MainMenuManager* menu = nullptr;
  ScriptedAds* ads = nullptr;
  GameObject* quitPanel = nullptr;
  GameObject* noCoinAiPanel = nullptr;
  GameObject* aiLoadingPanel = nullptr;
  GameObject* tutorialPanel = nullptr;
  GameObject* snowLock = nullptr;
  GameObject* timerLock = nullptr;
  engine::Text* cash = nullptr;
  engine::Text* cashAi = nullptr;
  // BuildMenu appends here, so index i matches the controller's own Cars list only while a test
  // has built a single menu.
  std::vector<GameObject*> cars;

  void SetUp() override {
    // The base goes first: it sets up the engine that AddAds needs to create its object in.
    MenuTest::SetUp();
    ads = AddAds();
  }

  // The controller with its scene fields; Start runs with the first step.
  MainMenuManager* BuildMenu() {
    engine::Canvas* canvas = engine::ui::CreateCanvas("MainOverlay");
    // OverlayProperties works on this group, and its test fetches it back through MainOverlay.
    canvas->gameObject()->AddComponent<engine::CanvasGroup>();
    GameObject* root = Object("MainMenuManager");
    menu = root->AddComponent<MainMenuManager>();
    menu->MainOverlay = canvas->gameObject();
    // The panels start hidden, so a test that later finds one active knows the controller opened
    // it.
    quitPanel = Object("QuitPanel", &canvas->transform(), false);
    noCoinAiPanel = Object("NoCoinAiPanel", &canvas->transform(), false);
    aiLoadingPanel = Object("AiloadingPanel", &canvas->transform(), false);
    tutorialPanel = Object("TutorialPanel", &canvas->transform(), false);
    // The locks start shown, the reverse of the panels: a lock found hidden was hidden by the
    // controller.
    snowLock = Object("SnowLock", &canvas->transform());
    timerLock = Object("TimerLock", &canvas->transform());
    cash = engine::ui::CreateText("Cash", canvas->transform(), {}, "", 40);
    cashAi = engine::ui::CreateText("CashAi", canvas->transform(), {}, "", 40);
    menu->quitPanel = quitPanel;
    menu->NoCoinAiPanel = noCoinAiPanel;
    menu->AiloadingPanel = aiLoadingPanel;
    menu->TutorialPanel = tutorialPanel;
    menu->SnowModelockimg = snowLock;
    menu->TimerModelockimg = timerLock;
    menu->MainCashText = cash;
    menu->MainCashTextAi = cashAi;
    // Seven cars give the valid indexes 0 to 6; the test with a stored car 9 counts on that being
    // past the end.
    for (int i = 0; i < 7; ++i) {
      cars.push_back(engine::GameObject::CreateTemplate("Car" + std::to_string(i)));
      menu->Cars.push_back(cars.back());
    }
    return menu;
  }
  void Launch(std::string_view mode, int level) {
    // The mode is stored first because level_selection gets only a number and takes the mode from
    // the prefs. The 0.2 s then outlast the 0.1 s wait before the scene loads.
    PlayerPrefs::SetString(PrefKeys::Mode, mode);
    menu->level_selection(level);
    runner.RunFor(0.2);
  }
  void Press(int times) {
    for (int i = 0; i < times; ++i) {
      menu->BackButtonAdCalling();
      // Half a second outlasts the 0.4 s between a back press and its interstitial, so one press
      // has played out before the next begins.
      runner.RunFor(0.5);
    }
  }
};

}  // namespace

TEST_F(MainMenuTest, MenuStartSetsUpTheMenuForAFreshInstall) {
  engine::SetDevice(std::make_unique<engine::FakeDevice>());
  // Stored before the first step, because Start is what copies the coins into the two cash texts.
  PlayerPrefs::SetInt(PrefKeys::Coins, 340);
  BuildMenu();
  runner.Step();

  EXPECT_EQ(MainMenuManager::instance.get(), menu);
  EXPECT_TRUE(MainMenuManager::InMenu);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarBought(0)), 1);
  EXPECT_EQ(cash->text, "340");
  EXPECT_EQ(cashAi->text, "340");
  EXPECT_TRUE(tutorialPanel->activeSelf()) << "the first-run tutorial shows";
  EXPECT_TRUE(snowLock->activeSelf());
  EXPECT_TRUE(timerLock->activeSelf());
  // ElementsAre compares the whole list, so an interstitial load anywhere in it would fail here.
  EXPECT_THAT(ads->calls, ElementsAre("Banner Small Top")) << "no interstitial is loaded before the tutorial";
}

TEST_F(MainMenuTest, MenuStartAfterTheTutorialLoadsAnInterstitialAndHidesBoughtLocks) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  // Only Snow is bought. The timer lock stays as the control: it shows that Start looks at each
  // mode's own key.
  PlayerPrefs::SetInt(PrefKeys::ModeUnlocked(ModeNames::SnowMode), 1);
  BuildMenu();
  runner.Step();
  EXPECT_FALSE(tutorialPanel->activeSelf());
  EXPECT_FALSE(snowLock->activeSelf());
  EXPECT_TRUE(timerLock->activeSelf());
  EXPECT_THAT(ads->calls, ElementsAre("Load interstitial_withoutFB", "Banner Small Top"));
}

TEST_F(MainMenuTest, MenuStartPlaysTheMusicAtTheStoredVolumes) {
  PlayerPrefs::SetFloat(PrefKeys::Music, 0.25f);
  GameObject* soundObject = Object("SoundsManager");
  auto* sounds = soundObject->AddComponent<SoundsManager>();
  auto* loop = Object("Loop", &soundObject->transform())->AddComponent<engine::AudioSource>();
  auto* single = Object("Single", &soundObject->transform())->AddComponent<engine::AudioSource>();
  // With playOnAwake off, the source can be playing at the end only because the menu started it.
  loop->playOnAwake = false;
  loop->loop = true;
  loop->clip = engine::AudioClip::FromFloats("menu", 8000, 1, std::vector<float>(8000, 0.1f));
  sounds->LoopableSource = loop;
  sounds->SingleShotSource = single;
  // Paused beforehand, so that the last check sees the menu lift the pause and not merely find it
  // off.
  engine::AudioListener::SetPause(true);
  BuildMenu();
  runner.Step();
  EXPECT_FLOAT_EQ(loop->volume, 0.25f);
  EXPECT_FLOAT_EQ(single->volume, 1.0f) << "Sfx absent reads 1";
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_FALSE(engine::AudioListener::pause()) << "the menu lifts the global audio pause";
}

TEST_F(MainMenuTest, DeviceMemoryFlagsAreWrittenOnce) {
  struct Case {
    int memoryMB;
    int oneGB, lowEnd;
  };
  // Exactly 1024 MB sets the first flag alone, 512 MB the second alone, and 4096 MB neither.
  for (Case c : {Case{1024, 1, 0}, Case{512, 0, 1}, Case{4096, 0, 0}}) {
    // The keys outlive a pass of the loop: without this, the 1 left by the 1024 MB case would fail
    // the 512 MB case, which expects 0.
    PlayerPrefs::DeleteKey(PrefKeys::OneGBDeviceCount);
    PlayerPrefs::DeleteKey(PrefKeys::LowEndDeviceCount);
    auto device = std::make_unique<engine::FakeDevice>();
    device->memoryMB = c.memoryMB;
    engine::SetDevice(std::move(device));
    // A bare controller with no game object: Start does not run on it, and the two memory checks
    // are called by hand.
    MainMenuManager probe;
    probe.OneGBRamEvent();
    probe.LessThan1GBRamEvent();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::OneGBDeviceCount), c.oneGB) << c.memoryMB;
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::LowEndDeviceCount), c.lowEnd) << c.memoryMB;
  }
  engine::SetDevice(nullptr);
}

TEST_F(MainMenuTest, FreshInstallClassicLevelOneShowsNoInterstitialAndLoadsSceneThree) {
  AddAnalytics();
  // Both kinds of interstitial are ready, so the zero counts below mean that the controller held
  // back, not that it had nothing to show.
  ads->interstitialReady = true;
  promotion->ready = true;
  BuildMenu();
  runner.Step();
  // Stored after Start has run, so cars[2] can come out below only if the choice is read when the
  // level is launched.
  PlayerPrefs::SetInt(PrefKeys::SelectedCar, 2);

  // Launch is not used here, since its 0.2 s would run past the 0.1 s delay that this test looks
  // into.
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::ClassicMode);
  menu->level_selection(1);
  EXPECT_EQ(MainMenuManager::currentLevel, 1);
  runner.RunFor(0.06);
  EXPECT_TRUE(loadedScenes.empty()) << "the level loads 0.1 s after the choice";
  // Together with the 0.06 s before, 0.16 s have now passed, which is beyond the 0.1 s delay.
  runner.RunFor(0.1);

  EXPECT_THAT(loadedScenes, ElementsAre(3));
  EXPECT_EQ(ads->Shows(), 0);
  EXPECT_EQ(promotion->shows, 0);
  EXPECT_EQ(GlobalManager::Player.get(), cars[2]);
  EXPECT_THAT(analytics.Names(), ElementsAre("level_start_1_classic_mode"));
  EXPECT_EQ(ads->Count("Reload Small"), 1);
  EXPECT_EQ(ads->Count("Reload Large"), 1);
}

TEST_F(MainMenuTest, ClassicLevelOneAfterTheTutorialShowsTheInterstitialFirst) {
  // The finished tutorial is what sets this apart from the fresh install above, where the same
  // level shows no interstitial.
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  BuildMenu();
  runner.Step();

  ads->interstitialReady = true;
  Launch(ModeNames::ClassicMode, 1);
  EXPECT_EQ(ads->Shows(), 1);

  // Not ready: the cross-promotion interstitial stands in.
  ads->interstitialReady = false;
  promotion->ready = true;
  // A second controller, which menu now points to; it needs its own first step before a launch.
  // The counters are not reset, so one ad show in total means that this launch added none.
  BuildMenu();
  runner.Step();
  Launch(ModeNames::ClassicMode, 2);
  EXPECT_EQ(promotion->shows, 1);
  EXPECT_EQ(ads->Shows(), 1);
}

TEST_F(MainMenuTest, EachModeAndLevelLoadsItsScene) {
  struct Case {
    std::string_view mode;
    int level;
    int scene;  // -1: nothing loads
    const char* event;
  };
  // Levels 20 and 21 sit on either side of a change of scene: Modern 20 loads build index 5 and
  // Modern 21 loads 6. Snow 21 loads nothing but still logs its start, which is why scene and
  // event are checked apart. An empty or unknown mode does neither.
  const Case cases[] = {
      {ModeNames::ModernMode, 21, 6, "level_start_21_modern_mode"},
      {ModeNames::ModernMode, 20, 5, "level_start_20_modern_mode"},
      {ModeNames::SnowMode, 21, -1, "level_start_21_snow_mode"},
      {ModeNames::TimeAttackMode, 7, 9, "level_start_7_timeattack_mode"},
      {ModeNames::QuickMode, 40, 12, "level_start_40_quick_mode"},
      {ModeNames::MultiPlayerParking, 3, 15, "level_start_3_ai_mode"},
      {"", 1, -1, nullptr},
      {"PrimitiveMode", 1, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.level));
    // The cases share one engine, so each begins by putting the shared run state back and then
    // adds its own ad manager, analytics wrapper and menu.
    ResetSharedRunState();
    AddAds();
    AddAnalytics();
    BuildMenu();
    runner.Step();
    // Cleared after the menu's first step, so that what is recorded from here on belongs to this
    // launch alone.
    loadedScenes.clear();
    analytics.Clear();
    Launch(c.mode, c.level);
    if (c.scene < 0) {
      EXPECT_TRUE(loadedScenes.empty());
    } else {
      EXPECT_THAT(loadedScenes, ElementsAre(c.scene));
    }
    if (c.event) {
      EXPECT_THAT(analytics.Names(), ElementsAre(c.event));
    } else {
      EXPECT_TRUE(analytics.Names().empty());
    }
  }
}

TEST_F(MainMenuTest, NoLevelStartEventWithoutInitialisedAnalytics) {
  // The wrapper exists but is marked as not initialised: the level must still load, and only the
  // event is left out.
  AddAnalytics(false);
  BuildMenu();
  runner.Step();
  Launch(ModeNames::ClassicMode, 4);
  EXPECT_THAT(loadedScenes, ElementsAre(3));
  EXPECT_TRUE(analytics.Names().empty());
}

TEST_F(MainMenuTest, BackPressesAskForAnInterstitialEveryThirdTime) {
  ads->interstitialReady = true;
  BuildMenu();
  runner.Step();
  std::vector<int> showsAfterPress;
  for (int press = 1; press <= 6; ++press) {
    menu->BackButtonAdCalling();
    // The count is read at 0.3 s and again at 0.5 s, on either side of the 0.4 s delay.
    runner.RunFor(0.3);
    int before = ads->Shows();
    runner.RunFor(0.2);
    showsAfterPress.push_back(ads->Shows());
    if (press == 3) {
      EXPECT_EQ(before, 0) << "the interstitial comes 0.4 s after the press";
    }
  }
  // The counts add up: the third press brings the first show and the sixth the second, with
  // nothing in between.
  EXPECT_THAT(showsAfterPress, ElementsAre(0, 0, 1, 1, 1, 2));
  // The tutorial is not done in this test, so Start loads no interstitial and all six loads come
  // from the presses.
  EXPECT_EQ(ads->Count("Load interstitial_withoutFB"), 6) << "every press loads the next one";
}

TEST_F(MainMenuTest, QuitRightAfterTheThirdBackPressShowsNoSecondInterstitial) {
  ads->interstitialReady = true;
  BuildMenu();
  runner.Step();
  Press(3);
  ASSERT_EQ(ads->Shows(), 1);

  // The third back press has just shown an interstitial, so this quit opens its panel without
  // another.
  menu->Quitbtn();
  runner.RunFor(0.5);
  EXPECT_TRUE(quitPanel->activeSelf());
  EXPECT_EQ(ads->Shows(), 1);

  // Closes the quit panel. The skip covers one quit only, as the second Quitbtn shows.
  menu->noArkamkiGamechalnydo();
  EXPECT_FALSE(quitPanel->activeSelf());
  menu->Quitbtn();
  runner.RunFor(0.5);
  EXPECT_EQ(ads->Shows(), 2) << "the next quit asks for one again";
}

TEST_F(MainMenuTest, OpponentLevelRefusesABetTheCoinsDoNotCover) {
  BuildMenu();
  runner.Step();
  PlayerPrefs::SetInt(PrefKeys::Coins, 90);
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::MultiPlayerParking);
  menu->BetAmount(100);
  menu->AiLevel_selection(4);
  // Longer than the 2.5 s search, so an empty scene list means that no load was scheduled, not
  // that it is still to come.
  runner.RunFor(3);
  EXPECT_TRUE(noCoinAiPanel->activeSelf());
  EXPECT_FALSE(aiLoadingPanel->activeSelf());
  EXPECT_EQ(MainMenuManager::currentLevel, 0);
  EXPECT_TRUE(loadedScenes.empty());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), 90);
}

TEST_F(MainMenuTest, OpponentLevelLoadsAfterTheSearchWhenTheBetIsCovered) {
  BuildMenu();
  runner.Step();
  // Exactly the bet: 100 coins cover a bet of 100, whereas the 90 of the test above do not.
  PlayerPrefs::SetInt(PrefKeys::Coins, 100);
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::MultiPlayerParking);
  menu->BetAmount(100);
  menu->AiLevel_selection(4);
  EXPECT_TRUE(aiLoadingPanel->activeSelf());
  EXPECT_EQ(ads->Count("HideSmall"), 1);
  runner.RunFor(2.4);
  EXPECT_TRUE(loadedScenes.empty()) << "the search panel shows for 2.5 s";
  // 2.6 s in all, just past the search; index 15 is the opponent scene.
  runner.RunFor(0.2);
  EXPECT_THAT(loadedScenes, ElementsAre(15));
  EXPECT_EQ(MainMenuManager::CurrentBet, 100);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), 100) << "the bet is only taken on a loss";
}

TEST_F(MainMenuTest, RewardedCoinsArePaidOnlyWhenTheAdIsEarned) {
  PlayerPrefs::SetInt(PrefKeys::Coins, 10);
  BuildMenu();
  runner.Step();

  menu->RequestCurrencyReward(200);
  EXPECT_EQ(ads->Count("Rewarded"), 1);
  ads->FinishRewarded(false);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), 10) << "closed early pays nothing";

  // The ad closed early has used up the first request, so a new one is made: 10 + 200 gives 210.
  menu->RequestCurrencyReward(200);
  ads->FinishRewarded(true);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), 210);
  EXPECT_EQ(cash->text, "210");
  // No request stands behind this finish. The callback went with the first payment, so the coins
  // stay at 210.
  ads->FinishRewarded(true);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), 210) << "one ad pays once";
}

TEST_F(MainMenuTest, LeavingTheMenuDropsItsRewardCallback) {
  BuildMenu();
  runner.Step();
  menu->RequestCurrencyReward(200);
  Launch(ModeNames::ClassicMode, 3);
  ASSERT_THAT(loadedScenes, ElementsAre(3));
  // GetRewards belongs to the class and not to the menu, so a callback left in it would outlast
  // the controller that it pays through.
  EXPECT_TRUE(AdsManager_AdmobMediation::GetRewards.Empty());
}

TEST_F(MainMenuTest, PanelsOpenOneAtATimeAndGoBackToTheirPrevious) {
  BuildMenu();
  GameObject* main = Object("MainPanel");
  GameObject* levels = Object("LevelSelection", nullptr, false);
  // Back finds its target here: the panel being left names the one to show again.
  levels->AddComponent<PanelInfo>()->PreviousPanel = main;
  GameObject* garage = Object("Garage", nullptr, false);

  menu->TurnOnPanel(main);
  menu->TurnOnPanel(levels);
  EXPECT_FALSE(main->activeSelf());
  EXPECT_TRUE(levels->activeSelf());
  // Hides levels and shows main, but CurrentPanel still names levels. The next TurnOnPanel
  // therefore hides levels, which is hidden already, and leaves main showing beside the garage.
  menu->Back();
  EXPECT_TRUE(main->activeSelf());
  EXPECT_FALSE(levels->activeSelf());
  EXPECT_EQ(MainMenuManager::CurrentPanel.get(), levels) << "back leaves the current panel as it is";

  menu->TurnOnPanel(garage);
  EXPECT_TRUE(main->activeSelf()) << "only the current panel is hidden";
  EXPECT_TRUE(garage->activeSelf());
}

TEST_F(MainMenuTest, BackButtonClosesOverlaysThenGoesBackThenOpensTheQuitPanel) {
  ads->interstitialReady = true;
  BuildMenu();
  GameObject* main = Object("MainPanel");
  GameObject* levels = Object("LevelSelection", nullptr, false);
  levels->AddComponent<PanelInfo>()->PreviousPanel = main;
  GameObject* popup = Object("LessCoinsPopup", nullptr, false);
  // The back button goes through this list before it looks at the current panel.
  menu->backClosesFirst = {popup};
  runner.Step();

  menu->TurnOnPanel(levels);
  popup->SetActive(true);
  menu->AndroidBackButton();
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(levels->activeSelf()) << "the popup closes first";

  menu->AndroidBackButton();
  EXPECT_FALSE(levels->activeSelf());
  EXPECT_TRUE(main->activeSelf());
  EXPECT_FALSE(quitPanel->activeSelf());

  // CurrentPanel still names levels, but that panel is hidden by now, so this press counts as one
  // at the top level.
  menu->AndroidBackButton();
  EXPECT_TRUE(quitPanel->activeSelf()) << "at the top level the back button asks to quit";
  menu->AndroidBackButton();
  EXPECT_FALSE(quitPanel->activeSelf()) << "and again closes the question";
}

TEST_F(MainMenuTest, OverlayPropertiesHidesTheMenuForViewingTheCar) {
  BuildMenu();
  auto* group = menu->MainOverlay->GetComponent<engine::CanvasGroup>();
  // Alpha 0 alone would leave an invisible overlay that still catches input, so blocksRaycasts has
  // to go off with it.
  menu->OverlayProperties(true);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_TRUE(menu->MoveCamera);
  menu->OverlayProperties(false);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_FALSE(menu->MoveCamera);
}

TEST_F(MainMenuTest, EndgameAsksThePlugInToQuitAndSwallowsItsErrors) {
  BuildMenu();
  runner.Step();
  menu->Endgame();
  EXPECT_TRUE(engine.quitRequested()) << "the desktop plug-in ends the game cleanly";

  struct Failing : AN_QuitHelper {
    // Throws on purpose: Endgame has to catch it, or the exception would run on into the game
    // loop.
    void AN_Exit() override { throw std::runtime_error("no activity"); }
  };
  AN_QuitHelper::Install(std::make_shared<Failing>());
  EXPECT_NO_THROW(menu->Endgame());
  // With no helper installed Endgame must still return quietly. TearDown installs the desktop
  // helper again, so the null does not reach the next test.
  AN_QuitHelper::Install(nullptr);
  EXPECT_NO_THROW(menu->Endgame());
}

TEST_F(MainMenuTest, AStoredCarOutsideTheListDrivesCarZero) {
  BuildMenu();
  runner.Step();
  // The list ends at index 6, so 9 has no car and the launch falls back to index 0.
  PlayerPrefs::SetInt(PrefKeys::SelectedCar, 9);
  Launch(ModeNames::ClassicMode, 2);
  EXPECT_EQ(GlobalManager::Player.get(), cars[0]);
}
