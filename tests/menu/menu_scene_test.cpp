// The main-menu scene as built for the game, driven through its buttons by name: the way to a level,
// mode locks and the opponent mode, the back key and the quit panel, popups, the first-run pointers.
#include "content/menu_scene.h"

#include "camera/Orbit.h"
#include "content/BuildList.h"
#include "content/level_file.h"
#include "level/GameManager.h"
#include "menu/MainMenuManager.h"
#include "menu_fixture.h"
#include "runtime/input_system.h"
#include "runtime/physics_world.h"
#include "state/GlobalManager.h"
#include "state/PrefKeys.h"

using engine::ClickResult;
using engine::GameObject;
using engine::PlayerPrefs;

namespace {

// Fixture for the real menu scene: it swaps the base's empty build list for the game's own and
// adds physics and input, and the tests then press buttons by name and look at what is shown.
// State a test needs at the start goes into PlayerPrefs before OpenMenu, because the scene reads
// it as it is set up.
struct MenuSceneTest : MenuTest {
  std::unique_ptr<engine::PhysicsWorld> physics;
  engine::InputSystem input;

  void SetUp() override {
    MenuTest::SetUp();
    // The base comes first, as physics is built on its engine. The build list below must also
    // follow it, or the base's list of empty scenes would replace the game's.
    physics = std::make_unique<engine::PhysicsWorld>(engine);
    engine.AddSystem(&input);
    content::SetAssetRoot(CURBSIDE_ASSET_DIR);
    engine::SceneManager::SetBuildList(content::BuildList());
  }
  void TearDown() override {
    // The engine was given a pointer to this member, so it is taken out before the base tears the
    // engine down.
    engine.RemoveSystem(&input);
    MenuTest::TearDown();
  }
  // May be called again within a test to load the menu afresh with changed prefs. A failed ASSERT
  // in here returns from this helper only, not from the test that called it.
  void OpenMenu() {
    engine::SceneManager::LoadScene(content::kMainMenuScene);
    runner.RunFor(0.1);
    ASSERT_EQ(activeScene(), content::kMainMenuScene);
  }
  ClickResult Press(std::string_view name) {
    ClickResult r = ui.ClickByName(name);
    // The result is that of the click itself; the 0.1 s afterwards let its effects show. After a
    // level button the tests add time of their own, as the scene loads with a delay.
    runner.RunFor(0.1);
    return r;
  }
  // Find passes over hidden objects, so this is true only if the object and the panels around it
  // are active.
  static bool Shown(std::string_view name) { return GameObject::Find(name) != nullptr; }
  // Whether the shown button of that name can be pressed (checked without pressing it, which
  // would launch a level).
  static bool Pressable(std::string_view name, std::string_view within = {}) {
    // Level buttons have the same names on several pages, so a test can name the panel to search.
    // If `within` is empty or not on show, the whole scene is searched.
    GameObject* root = within.empty() ? nullptr : GameObject::Find(within);
    if (!root) {
      GameObject* o = GameObject::Find(name);
      auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
      return b && b->interactable;
    }
    // The first button of that name under the root decides; if there is none, the answer is false.
    for (auto* b : root->GetComponentsInChildren<engine::Button>())
      if (b->gameObject()->name() == name) return b->interactable;
    return false;
  }
  static std::string TextOf(std::string_view name) {
    GameObject* o = GameObject::Find(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    // The marker tells a text that is missing or hidden from one that is shown but empty.
    return t ? t->text : "<none>";
  }
};

}  // namespace

TEST_F(MenuSceneTest, StartClassicAndLevelOneLoadTheFirstClassicScene) {
  PlayerPrefs::SetInt(PrefKeys::Coins, 120);
  OpenMenu();
  EXPECT_EQ(TextOf("MainCashText"), "120");
  EXPECT_EQ(Press("StartBtn"), ClickResult::Clicked);
  EXPECT_TRUE(Shown("LevelSelection"));
  EXPECT_FALSE(Shown("MainPanel")) << "the level selection replaces the main panel";
  EXPECT_EQ(Press(ModeNames::ClassicMode), ClickResult::Clicked);
  EXPECT_TRUE(Shown("PageClassicMode"));
  // A refused press changes nothing, so the test can go straight on to level 1.
  EXPECT_EQ(Press("Level2"), ClickResult::NotInteractable) << "level 2 opens once level 1 is done";
  EXPECT_EQ(Press("Level1"), ClickResult::Clicked);
  runner.RunFor(0.2);
  EXPECT_EQ(activeScene(), 3);
  EXPECT_EQ(MainMenuManager::currentLevel, 1);
  // Player refers to the menu's template, while the GameManager checked next holds the copy placed
  // in the level. No car is stored, so it is template 0.
  EXPECT_EQ(GlobalManager::Player.get(), content::MenuCarTemplates()[0].get());
  ASSERT_TRUE(GameManager::gm);
  EXPECT_TRUE(GameManager::gm->Player) << "the level placed a copy of the menu's car";
}

TEST_F(MenuSceneTest, ProgressOpensLevelsAndTheForwardArrowShowsTheNextTwenty) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::ModernMode);
  // Twenty levels done open the twenty-first and no more, which is why Level22 is refused below.
  PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::ModernMode), 20);
  OpenMenu();
  Press("StartBtn");
  runner.RunFor(1.7);  // the opening animation, then the stored mode's page
  EXPECT_TRUE(Shown("PageModernMode"));
  EXPECT_EQ(Press("Forward"), ClickResult::Clicked);
  EXPECT_TRUE(Shown("Levels21"));
  EXPECT_FALSE(Shown("Levels1"));
  EXPECT_EQ(Press("Level22"), ClickResult::NotInteractable);
  EXPECT_EQ(Press("Level21"), ClickResult::Clicked);
  runner.RunFor(0.2);
  // Modern 21 is the first level of the second Modern scene, at build index 6.
  EXPECT_EQ(activeScene(), 6);
}

TEST_F(MenuSceneTest, SnowIsBoughtWithItsPriceAndThenOpensItsPage) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  // Exactly the price, so the purchase goes through and leaves 0, and the Time Attack offer
  // further down then finds no coins.
  PlayerPrefs::SetInt(PrefKeys::Coins, content::kSnowModePrice);
  OpenMenu();
  Press("StartBtn");
  Press(ModeNames::SnowMode);
  EXPECT_TRUE(Shown("SnowModeOffer"));
  EXPECT_FALSE(Shown("PageSnowMode"));
  // The note is compared to the letter, with its spaces and its \r\n line ends; the 800 in it is
  // the price, so a new price changes this line too.
  EXPECT_EQ(TextOf("Note"), "UNLOCK SnowMode BY 800   \r\nOR\r\nUNLOCK SnowMode BY A VIDEO AD");
  EXPECT_TRUE(Shown("SnowModelockimg"));

  EXPECT_EQ(Press("BuyBtn"), ClickResult::Clicked);
  EXPECT_FALSE(Shown("SnowModeOffer"));
  EXPECT_FALSE(Shown("SnowModelockimg"));
  EXPECT_EQ(TextOf("MainCashText"), "0");
  // The purchase has closed the offer, and the same card, pressed again, now leads to the page.
  Press(ModeNames::SnowMode);
  EXPECT_TRUE(Shown("PageSnowMode"));

  Press(ModeNames::TimeAttackMode);
  Press("BuyBtn");
  EXPECT_TRUE(Shown("LessCoinsPopup")) << "no coins left for Time Attack";
  EXPECT_EQ(Press("OkBtn"), ClickResult::Clicked);
  EXPECT_FALSE(Shown("LessCoinsPopup"));
}

TEST_F(MenuSceneTest, TheOpponentModeNeedsProgressAndCoinsForTheBet) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  PlayerPrefs::SetInt(PrefKeys::Coins, 90);
  OpenMenu();
  Press("StartBtn");
  EXPECT_EQ(Press("MultiLock"), ClickResult::Clicked);
  EXPECT_TRUE(Shown("MultiNotYetPanel"));
  EXPECT_FALSE(Shown("AiLevelPanel"));
  Press("OkBtn");

  // Written while the menu is open, and the next press already honours it: the ten levels are
  // counted when the card is pressed, not when the scene loads.
  PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::QuickMode), 10);
  Press("MultiLock");
  EXPECT_TRUE(Shown("AiLevelPanel"));
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Mode), ModeNames::MultiPlayerParking);
  EXPECT_EQ(MainMenuManager::CurrentBet, content::kBets[0]) << "the smallest bet until one is chosen";
  // The choice replaces the smallest bet. With 90 coins a bet of 100 is refused, and the 50 chosen
  // further down is accepted.
  Press("Bet100");
  Press("Level1");
  EXPECT_TRUE(Shown("NoCoinAiPanel")) << "90 coins do not cover 100";
  Press("OkBtn");
  Press("Bet50");
  Press("Level1");
  EXPECT_TRUE(Shown("AiloadingPanel"));
  EXPECT_EQ(TextOf("BettingText"), "50");
  // Past the 2.5 s for which the search panel shows; build index 15 is the opponent scene.
  runner.RunFor(2.6);
  EXPECT_EQ(activeScene(), 15);
}

TEST_F(MenuSceneTest, ALevelButtonStartsThePagesModeWhateverCardWasPressedLast) {
  struct Case {
    const char* name;
    std::string_view card;  // pressed after the Classic page opened
    const char* closer;  // what leaves the card's panel
    bool vsOpen;
  };
  for (const Case& c : {Case{"a locked mode's offer", ModeNames::SnowMode, "CloseBtn", false},
                        Case{"the opponent mode's not-yet panel", "MultiLock", "OkBtn", false},
                        Case{"the opponent mode's level panel", ModeNames::MultiPlayerParking, "AiBackBtn", true}}) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
    PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::ClassicMode);
    // Ten Quick levels open the opponent mode. The 0 matters as much as the 10, since prefs carry
    // over from one case to the next.
    PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::QuickMode), c.vsOpen ? 10 : 0);
    // Were Level1 to start in the opponent mode by mistake, the uncovered bet would open
    // NoCoinAiPanel, and the checks below would catch it.
    PlayerPrefs::SetInt(PrefKeys::Coins, 0);  // no bet is covered
    OpenMenu();
    Press("StartBtn");
    runner.RunFor(1.7);  // the opening, then the Classic page
    ASSERT_TRUE(Shown("PageClassicMode"));
    EXPECT_EQ(Press(c.card), ClickResult::Clicked);
    // An open opponent mode does store itself as the mode when its card is pressed, so this holds
    // only for the two cards that cannot be entered.
    if (!c.vsOpen) {
      EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Mode), ModeNames::ClassicMode) << "the card could not be entered";
    }
    EXPECT_EQ(Press(c.closer), ClickResult::Clicked);
    EXPECT_TRUE(Shown("PageClassicMode"));
    // The page's own button has to set the mode again: in the third case the prefs still name the
    // opponent mode at this point.
    EXPECT_EQ(Press("Level1"), ClickResult::Clicked);
    EXPECT_FALSE(Shown("NoCoinAiPanel"));
    runner.RunFor(0.2);
    EXPECT_EQ(activeScene(), 3) << "Classic level 1, the page on screen";
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Mode), ModeNames::ClassicMode);
    // Looking at the offer and closing it must not unlock the mode.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::ModeUnlocked(ModeNames::SnowMode)), 0);
  }
}

TEST_F(MenuSceneTest, EveryPageOpensItsLevelsByItsOwnModesProgressWhateverModeIsStored) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  // The two counts lie far apart so that a mix-up shows: 25 done opens levels up to 26 in Classic,
  // and 12 done opens levels up to 13 in the opponent mode.
  PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::ClassicMode), 25);
  PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::MultiPlayerParking), 12);
  // Left by the VS card (or its back button, or an opponent level) at the last run.
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::MultiPlayerParking);
  OpenMenu();
  Press("StartBtn");
  runner.RunFor(1.7);
  ASSERT_TRUE(Shown("PageClassicMode")) << "the opponent mode has no page: Classic opens";
  // By the opponent mode's count level 20 would be closed, so a pressable button shows which count
  // was used.
  EXPECT_TRUE(Pressable("Level20")) << "Classic's own 25 levels, not the opponent mode's 12";
  Press("Forward");
  EXPECT_TRUE(Pressable("Level22"));
  EXPECT_TRUE(Pressable("Level26"));
  // 25 done and the next one open makes 26 the last, so 27 is the first closed level.
  EXPECT_FALSE(Pressable("Level27"));

  Press(ModeNames::ModernMode);
  ASSERT_TRUE(Shown("PageModernMode"));
  EXPECT_TRUE(Pressable("Level1"));
  EXPECT_FALSE(Pressable("Level2")) << "no Modern progress";

  // Into the VS panel and back: "Mode" names the opponent mode again.
  Press(ModeNames::MultiPlayerParking);
  ASSERT_TRUE(Shown("AiLevelPanel"));
  // The search is kept to this panel because the mode pages have buttons of the same names.
  EXPECT_TRUE(Pressable("Level13", "AiLevelPanel"));
  EXPECT_FALSE(Pressable("Level14", "AiLevelPanel"));
  Press("AiBackBtn");
  ASSERT_EQ(PlayerPrefs::GetString(PrefKeys::Mode), ModeNames::MultiPlayerParking);
  Press(ModeNames::ClassicMode);
  ASSERT_TRUE(Shown("Levels21")) << "the Classic page kept its second set on show";
  // Level 22 is open by Classic's count but not by the opponent mode's, whose name is in the prefs
  // at this moment. The scene and the level number checked next show that the page decided.
  EXPECT_EQ(Press("Level22"), ClickResult::Clicked);
  runner.RunFor(0.2);
  EXPECT_EQ(activeScene(), 4) << "Classic level 22";
  EXPECT_EQ(MainMenuManager::currentLevel, 22);
}

TEST_F(MenuSceneTest, AStoredModeThatIsLockedDoesNotOpenItsPage) {
  struct Case {
    bool unlocked;
    const char* page;
    std::string_view mode;  // "Mode" once the panel is open
  };
  // Locked, the stored Snow mode gives way to the Classic page and "Mode" is rewritten to Classic;
  // unlocked, both stay with Snow.
  for (const Case& c : {Case{false, "PageClassicMode", ModeNames::ClassicMode},
                        Case{true, "PageSnowMode", ModeNames::SnowMode}}) {
    SCOPED_TRACE(c.unlocked ? "unlocked" : "locked");
    PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
    PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::SnowMode);
    PlayerPrefs::SetInt(PrefKeys::ModeUnlocked(ModeNames::SnowMode), c.unlocked ? 1 : 0);
    // Progress is there in both cases, so it is the unlock alone that decides whether the page
    // opens.
    PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::SnowMode), 5);
    OpenMenu();
    Press("StartBtn");
    runner.RunFor(1.7);
    EXPECT_TRUE(Shown(c.page));
    EXPECT_EQ(Shown("PageSnowMode"), c.unlocked);
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Mode), c.mode);
  }
}

TEST_F(MenuSceneTest, TheFreeCoinsButtonPaysForAWatchedVideoOnlyAndNeedsAnAdNetwork) {
  OpenMenu();
  EXPECT_FALSE(Shown("FreeCoinsBtn")) << "no ad network, no video to offer";

  ScriptedAds* ads = AddAds();
  ASSERT_EQ(AdsManager_AdmobMediation::Instance(), ads);
  PlayerPrefs::SetInt(PrefKeys::Coins, 30);
  // Loaded again, because the first menu was set up without an ad manager. The test relies on the
  // manager living through this load, as ads is used after it.
  OpenMenu();
  EXPECT_EQ(Press("FreeCoinsBtn"), ClickResult::Clicked);
  // Only the last call is looked at, since setting up the menu has made ad calls of its own.
  EXPECT_EQ(ads->calls.back(), "Rewarded");
  ads->FinishRewarded(false);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), 30);
  // The video closed early paid nothing and ended its request, so the button is pressed again for
  // the one that is earned.
  Press("FreeCoinsBtn");
  ads->FinishRewarded(true);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), 30 + content::kFreeCoins);
  EXPECT_EQ(TextOf("MainCashText"), std::to_string(30 + content::kFreeCoins));
}

TEST_F(MenuSceneTest, LocksShowOnlyOnWhatIsStillClosed) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::ClassicMode), 3);
  OpenMenu();
  Press("StartBtn");
  runner.RunFor(1.7);
  ASSERT_TRUE(Shown("PageClassicMode"));
  // Levels 1 to 4 are open (three done and the next); the rest carry a padlock.
  GameObject* page = GameObject::Find("PageClassicMode");
  // 4 is the last open level and 5 the first closed one; 1 and 20 are the ends of the set.
  for (int level : {1, 4, 5, 20}) {
    // Five buttons to a row, counted from 1: level 5 gives (5 - 1) / 5 + 1 = Row1, and level 20
    // gives 19 / 5 + 1 = Row4. Starting from the page keeps other pages' buttons of the same name
    // out.
    engine::Transform* button = page->transform().Find("Sets/Levels1/Row" + std::to_string((level - 1) / 5 + 1) +
                                                      "/Level" + std::to_string(level));
    ASSERT_TRUE(button) << level;
    bool pressable = button->gameObject()->GetComponent<engine::Button>()->interactable;
    EXPECT_EQ(pressable, level <= 4) << level;
    // The padlock and the button's state have to agree: a child named Lock is there exactly when
    // the button cannot be pressed.
    EXPECT_EQ(button->Find("Lock") != nullptr, !pressable) << "level " << level;
  }
  EXPECT_TRUE(Shown("MultiLock")) << "the opponent mode is closed below ten levels";

  // Ten levels in a mode open the opponent mode: its card shows no lock, and opens its panel.
  PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::QuickMode), 10);
  // The scene is loaded anew so that its cards are set up with the new progress.
  OpenMenu();
  Press("StartBtn");
  EXPECT_FALSE(Shown("MultiLock"));
  EXPECT_EQ(Press(ModeNames::MultiPlayerParking), ClickResult::Clicked);
  EXPECT_TRUE(Shown("AiLevelPanel"));
}

TEST_F(MenuSceneTest, TheBackKeyWalksBackAndAtTheTopAsksToQuit) {
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  OpenMenu();
  Press("StartBtn");
  EXPECT_EQ(Press("garrageBtn"), ClickResult::NotFound) << "hidden with the main panel";
  // The key is only queued here; it takes effect as the engine runs in the next line.
  input.QueueBack();
  runner.RunFor(0.1);
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_FALSE(Shown("LevelSelection"));

  Press("garrageBtn");
  EXPECT_TRUE(Shown("GaragePanel"));
  EXPECT_FALSE(Shown("MainPanel")) << "the garage replaces the main panel";
  input.QueueBack();
  runner.RunFor(0.1);
  EXPECT_FALSE(Shown("GaragePanel")) << "the back key leaves the garage first";
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_FALSE(Shown("QuitPanel"));

  // The main panel has nothing to go back to, so the key now opens the quit question.
  input.QueueBack();
  runner.RunFor(0.1);
  EXPECT_TRUE(Shown("QuitPanel"));
  Press("NoBtn");
  EXPECT_FALSE(Shown("QuitPanel"));
  // The button leads to the same question as the back key, and this time it is answered with yes.
  Press("QuitBtn");
  EXPECT_EQ(Press("YesBtn"), ClickResult::Clicked);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MenuSceneTest, AFirstRunLeadsFromPlayToClassicToLevelOne) {
  // Tutorial is left unset, and that is what makes this a first run. The pointers follow one
  // another, one for each right press: StartGesture, then LevelGesture, then NextGesture.
  OpenMenu();
  EXPECT_TRUE(Shown("TutorialPanel"));
  EXPECT_TRUE(Shown("StartGesture"));
  EXPECT_EQ(Press("garrageBtn"), ClickResult::Clicked) << "the garage button is lifted over the dimming too";
  EXPECT_TRUE(Shown("GaragePanel"));
  // The dimming goes away with the main panel and returns with it, so it cannot block the garage's
  // own buttons.
  EXPECT_FALSE(Shown("TutorialPanel")) << "the first-run dimming does not cover the garage";
  EXPECT_EQ(Press("GarageBackBtn"), ClickResult::Clicked);
  EXPECT_TRUE(Shown("TutorialPanel")) << "and comes back with the main panel";
  EXPECT_EQ(Press("StartBtn"), ClickResult::Clicked);
  EXPECT_FALSE(Shown("StartGesture"));
  EXPECT_TRUE(Shown("LevelGesture"));
  EXPECT_FALSE(Shown("PageClassicMode")) << "no page opens on a first run";
  EXPECT_EQ(Press(ModeNames::ClassicMode), ClickResult::Clicked);
  EXPECT_TRUE(Shown("NextGesture"));
  EXPECT_TRUE(Shown("PageClassicMode"));
  EXPECT_EQ(Press("Level1"), ClickResult::Clicked);
  runner.RunFor(0.2);
  EXPECT_EQ(activeScene(), 3);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Tutorial), 1) << "level 1 ends the tutorial";
}

TEST_F(MenuSceneTest, TheDailyStripMovesOnPerClaim) {
  OpenMenu();
  Press("DailyBtn");
  EXPECT_TRUE(Shown("DailyRewardPanel"));
  Press("ClaimBtn");
  Press("ClaimBtn");
  // The counter starts from an unset key, which reads 0, and each claim adds one, so two claims
  // make 2.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::DayCounter), 2);
  Press("CloseBtn");
  EXPECT_FALSE(Shown("DailyRewardPanel"));
}

TEST_F(MenuSceneTest, DraggingTheBackgroundTurnsTheCamera) {
  // With the tutorial done, its dimming panel does not show over the background that is to be
  // dragged.
  PlayerPrefs::SetInt(PrefKeys::Tutorial, 1);
  OpenMenu();
  // Until the camera has settled, its own movement would change the yaw and mix with the turn from
  // the drag.
  runner.RunFor(3);  // settle on the standard view
  Orbit* orbit = Orbit::ob.get();
  ASSERT_TRUE(orbit);
  float yaw = orbit->yaw();
  ASSERT_TRUE(ui.DragByName("DragArea", {-400, 0}, 8));
  // One more step lets the camera take up the drag. Dragging to the left lowers the yaw, and the
  // margin of 5 asks for a clear turn rather than a slight drift.
  runner.Step();
  EXPECT_LT(orbit->yaw(), yaw - 5);
}
