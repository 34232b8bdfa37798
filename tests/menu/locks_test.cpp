// Mode locks bought with coins or an ad, the opponent mode's progress lock, the lock images of
// earlier releases' keys, and level buttons opening by progress.
#include "menu/CheckMultiplayerUnlock.h"
#include "menu/CheckUnlockModes.h"
#include "menu/LevelUnlocking.h"
#include "menu/MainMenuManager.h"
#include "menu/ModeLocker.h"
#include "menu/MultiLocking.h"
#include "menu_fixture.h"
#include "state/PrefKeys.h"

using engine::GameObject;
using engine::PlayerPrefs;
using ::testing::ElementsAre;

namespace {

// The price is shared by the set-up and the coin tests, so the tests at the price and one below it
// stay on the two sides of the limit.
constexpr int kSnowPrice = 800;

// The fixture wires one locker, for Snow, to an offer, a level panel, a price button and the main
// menu with its lock images and coin text. Tests call the locker's methods as the buttons would
// and then check the store and the visible objects together, since an unlock has to change both.
// The other lock components are built inside their own tests.
struct LocksTest : MenuTest {
  ScriptedAds* ads = nullptr;
  MainMenuManager* menu = nullptr;
  ModeLocker* snow = nullptr;
  GameObject* offer = nullptr;
  GameObject* levelPanel = nullptr;
  GameObject* lessCoins = nullptr;
  engine::Text* price = nullptr;
  engine::Text* note = nullptr;
  engine::Text* cash = nullptr;

  void SetUp() override {
    MenuTest::SetUp();
    ads = AddAds();
    engine::Canvas* canvas = engine::ui::CreateCanvas("Menu");
    engine::Transform& root = canvas->transform();
    menu = Object("MainMenuManager")->AddComponent<MainMenuManager>();
    menu->SnowModelockimg = Object("SnowLock", &root);
    menu->TimerModelockimg = Object("TimerLock", &root);
    lessCoins = Object("LessCoinsPopup", &root, false);
    menu->LessCoinsPopup = lessCoins;
    cash = engine::ui::CreateText("Cash", root, {}, "", 40);
    menu->MainCashText = cash;

    GameObject* button = Object(std::string(ModeNames::SnowMode), &root);
    snow = button->AddComponent<ModeLocker>();
    offer = Object("SnowOffer", &root, false);
    levelPanel = Object("LevelSelection", &root, false);
    engine::Button* buy = engine::ui::CreateButton("BuyBtn", offer->transform(), {}, "");
    // The label is the button's first child. The locker is given the button object below, so this
    // pointer only serves to read the price text.
    price = buy->transform().GetChild(0)->gameObject()->GetComponent<engine::Text>();
    note = engine::ui::CreateText("Note", offer->transform(), {}, "", 30);
    snow->NotiPanel = offer;
    snow->LevelPanel = levelPanel;
    snow->priceBtn = buy->gameObject();
    snow->Note = note->gameObject();
    snow->ModePrice = kSnowPrice;
    snow->mode = ModeNames::SnowMode;
    PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::SnowMode);
    // Components start on this step, after all their references are set and before any test calls
    // them.
    runner.Step();
  }
  // A missing key reads as 0 too, so this cannot tell a locked mode from one never looked at. A
  // test that cares asks HasKey as well.
  int SnowUnlocked() { return PlayerPrefs::GetInt(PrefKeys::ModeUnlocked(ModeNames::SnowMode)); }
};

}  // namespace

TEST_F(LocksTest, ALockedModeOpensItsOfferWithThePriceAndTheOfferText) {
  snow->CheckStatus();
  EXPECT_TRUE(offer->activeSelf());
  EXPECT_FALSE(levelPanel->activeSelf());
  EXPECT_EQ(price->text, "800");
  EXPECT_EQ(note->text, "UNLOCK SnowMode BY 800   \r\nOR\r\nUNLOCK SnowMode BY A VIDEO AD");
  // Looking at a locked mode writes its key with the value 0, so the key exists from then on.
  EXPECT_TRUE(PlayerPrefs::HasKey(PrefKeys::ModeUnlocked(ModeNames::SnowMode)));
  EXPECT_EQ(SnowUnlocked(), 0);
}

TEST_F(LocksTest, AnUnlockedModeOpensItsLevelPanelWithTheBanner) {
  PlayerPrefs::SetInt(PrefKeys::ModeUnlocked(ModeNames::SnowMode), 1);
  snow->CheckStatus();
  EXPECT_TRUE(levelPanel->activeSelf());
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_EQ(ads->Count("Banner Small TopRight"), 1);
}

// The price is reached at equality: 800 coins less 800 leaves 0. The purchase also refreshes the
// coin text, closes the offer and hides only the Snow lock image, leaving the Timer one alone.
TEST_F(LocksTest, CoinsEqualToThePriceBuyTheModeAndLeaveNothing) {
  PlayerPrefs::SetInt(PrefKeys::Coins, kSnowPrice);
  snow->CheckStatus();
  snow->BuyMode();
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), 0);
  EXPECT_EQ(cash->text, "0");
  EXPECT_EQ(SnowUnlocked(), 1);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_FALSE(menu->SnowModelockimg->activeSelf());
  EXPECT_TRUE(menu->TimerModelockimg->activeSelf());
  EXPECT_FALSE(levelPanel->activeSelf()) << "the player presses the mode again to reach its levels";
}

// With 799 coins nothing is taken or unlocked, and the offer stays open under the popup.
TEST_F(LocksTest, CoinsOneBelowThePriceShowTheNotEnoughCoinsPopupOnly) {
  PlayerPrefs::SetInt(PrefKeys::Coins, kSnowPrice - 1);
  snow->CheckStatus();
  snow->BuyMode();
  EXPECT_TRUE(lessCoins->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Coins), kSnowPrice - 1);
  EXPECT_EQ(SnowUnlocked(), 0);
  EXPECT_TRUE(offer->activeSelf());
  EXPECT_TRUE(menu->SnowModelockimg->activeSelf());
}

TEST_F(LocksTest, TheVideoOfferUnlocksOnlyWhenTheRewardIsEarned) {
  snow->CheckStatus();
  // Calls made up to now are dropped, so the list below holds only those of the video button, in
  // exact order.
  ads->calls.clear();
  snow->WatchAdForAllCars();
  EXPECT_THAT(ads->calls, ElementsAre("SetNull", "Rewarded"));
  // The ad ends without the reward, which must leave the mode locked; a new request is then needed
  // for the second try.
  ads->FinishRewarded(false);
  EXPECT_EQ(SnowUnlocked(), 0);

  snow->WatchAdForAllCars();
  ads->FinishRewarded(true);
  EXPECT_EQ(SnowUnlocked(), 1);
  EXPECT_FALSE(menu->SnowModelockimg->activeSelf());
}

TEST_F(LocksTest, UnlockingOpensTheLockersOwnModeWhateverModeSays) {
  // A locked card points "Mode" back at the page on screen, and a rewarded unlock can arrive after
  // other cards were pressed: the key is the locker's own mode's.
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::QuickMode);
  snow->UnLockit();
  EXPECT_EQ(SnowUnlocked(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::ModeUnlocked(ModeNames::QuickMode)), 0);
  EXPECT_FALSE(menu->SnowModelockimg->activeSelf());
}

TEST_F(LocksTest, TheOpponentModeOpensWhenAnyModeHasTenLevels) {
  GameObject* lock = Object("MultiLock");
  auto* locking = lock->AddComponent<MultiLocking>();
  GameObject* notYet = Object("NotYet", nullptr, false);
  GameObject* aiPanel = Object("AiLevels", nullptr, false);
  locking->NotiPanel = notYet;
  locking->AiLevelPanle = aiPanel;

  // Nine levels in every mode add up to far more than ten, yet the lock holds: the modes are
  // looked at one by one and not summed.
  for (std::string_view mode : ModeNames::SinglePlayer) PlayerPrefs::SetInt(PrefKeys::ModeLevels(mode), 9);
  locking->chekLock();
  EXPECT_TRUE(notYet->activeSelf());
  EXPECT_FALSE(aiPanel->activeSelf());

  // The notice is hidden by hand, so finding it hidden afterwards shows that the second check did
  // not open it again.
  notYet->SetActive(false);
  PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::QuickMode), 10);
  locking->chekLock();
  EXPECT_TRUE(aiPanel->activeSelf());
  EXPECT_FALSE(notYet->activeSelf());
  EXPECT_FALSE(lock->activeSelf()) << "the lock object hides itself";
}

// The keys are tried in order and the first one set ends the search: Modern and Snow are both
// unlocked here, but only the Modern image goes.
TEST_F(LocksTest, EarlierReleasesKeysHideAtMostOneLockImage) {
  PlayerPrefs::SetInt(PrefKeys::UnlockModernMode, 1);
  PlayerPrefs::SetInt(PrefKeys::UnlockSnowMode, 1);
  // The holder is inactive while the images are assigned, because the check runs when it is
  // switched on.
  GameObject* holder = Object("Locks", nullptr, false);
  auto* check = holder->AddComponent<CheckUnlockModes>();
  std::vector<GameObject*> images;
  for (const char* name : {"Modern", "Mission", "Timer", "Snow", "Challenge", "Quick"}) images.push_back(Object(name));
  check->ModernModeLock = images[0];
  check->MissionModeLock = images[1];
  check->TimerModeLock = images[2];
  check->SnowModeLock = images[3];
  check->ChallengeModeLock = images[4];
  check->QuickModeLock = images[5];
  holder->SetActive(true);
  EXPECT_FALSE(images[0]->activeSelf());
  for (size_t i = 1; i < images.size(); ++i) EXPECT_TRUE(images[i]->activeSelf()) << images[i]->name();

  auto* multi = holder->AddComponent<CheckMultiplayerUnlock>();
  GameObject* multiLock = Object("MultiplayerLock");
  multi->MultiplayerLock = multiLock;
  // This component was added to a holder already showing, before its image was set. Switching the
  // holder off and on runs the check again with the image in place.
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_TRUE(multiLock->activeSelf());
  PlayerPrefs::SetInt(PrefKeys::MultiplayerModeUnlock, 2);
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_FALSE(multiLock->activeSelf()) << "any value but 0 counts";
}

namespace {
// A row of five level buttons, all closed unless told.
std::vector<engine::Button*> Row(GameObject* row) {
  std::vector<engine::Button*> buttons;
  for (int i = 0; i < 5; ++i) {
    buttons.push_back(engine::ui::CreateButton("Level" + std::to_string(i + 1), row->transform(), {}, ""));
    // Buttons start closed, so an open one was opened by the component or by the test itself.
    buttons.back()->interactable = false;
  }
  return buttons;
}
std::vector<bool> Open(const std::vector<engine::Button*>& buttons) {
  std::vector<bool> open;
  for (auto* b : buttons) open.push_back(b->interactable);
  return open;
}
}  // namespace

TEST_F(LocksTest, LevelButtonsOpenUpToTheModesProgress) {
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::ClassicMode);
  PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::ClassicMode), 3);
  GameObject* first = Object("Row1");
  // The buttons are made before the component starts, since it works on the children it finds in
  // the row.
  auto buttons = Row(first);
  first->AddComponent<LevelUnlocking>();

  GameObject* second = Object("Row21");
  auto later = Row(second);
  later[4]->interactable = true;  // opened by the scene: never closed here
  second->AddComponent<LevelUnlocking>()->Addition = 20;
  runner.Step();
  // A button opens when its index in the row plus Addition is not above the progress. With
  // progress 3, indexes 0 to 3 open, which is levels 1 to 4: the finished ones and the next.
  EXPECT_THAT(Open(buttons), ElementsAre(true, true, true, true, false));
  // With Addition 20 the first button already needs progress 20, so none opens, and the fifth
  // keeps the state it had.
  EXPECT_THAT(Open(later), ElementsAre(false, false, false, false, true));
}

TEST_F(LocksTest, LevelTwentyOneOpensWhenLevelTwentyIsDone) {
  PlayerPrefs::SetString(PrefKeys::Mode, ModeNames::ModernMode);
  PlayerPrefs::SetInt(PrefKeys::ModeLevels(ModeNames::ModernMode), 20);
  GameObject* row = Object("Row21");
  auto buttons = Row(row);
  row->AddComponent<LevelUnlocking>()->Addition = 20;
  runner.Step();
  // Index 0 plus 20 just meets the progress of 20, so level 21 opens; index 1 would need 21.
  EXPECT_THAT(Open(buttons), ElementsAre(true, false, false, false, false));
}
