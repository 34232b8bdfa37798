// The garage as a player meets it: browsing and buying cars, trying items on and buying them, the
// all-at-once offers, and what the stored look does to the shared materials.
#include <gtest/gtest.h>

#include "garage/CarProperties.h"
#include "garage/ClickedStateCustomization.h"
#include "garage_fixture.h"

using engine::ClickResult;
using engine::PlayerPrefs;

namespace {

TEST_F(GarageTest, AFreshStoreGetsTheDefaultPaintsAndCarZeroOwnedAndSelected) {
  OpenGarage();
  // Indexed by car. The store held no paints before the garage was opened, so these values were
  // written by the game itself.
  const int defaults[] = {5, 5, 4, 1, 5, 12, 2};
  for (int car = 0; car < 7; ++car) EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarPaint(car)), defaults[car]) << car;
  EXPECT_EQ(Garage().carIndex, 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedCar), 0);
  EXPECT_TRUE(Shown("Car0"));
  EXPECT_FALSE(Shown("Car1"));
  EXPECT_FALSE(Shown("PricePlate")) << "car 0 is owned";
  EXPECT_FALSE(Shown("GetCarBtn"));
  // The default is not only stored but also worn: the body material of car 0 has the colour of
  // paint 5.
  EXPECT_EQ(BodyOf(0), Paint(5));
  EXPECT_FALSE(Shown("MenuView")) << "the garage's own set takes the menu's place";
  EXPECT_EQ(engine::Camera::main()->name(), "GarageCam");
}

TEST_F(GarageTest, BrowsingWrapsBothWaysAndAnOwnedCarIsSelectedAtOnce) {
  // Car 6 is the last of the seven. Owning it lets the backward wrap land on a car that can be
  // selected.
  PlayerPrefs::SetInt(PrefKeys::CarBought(6), 1);
  OpenGarage();
  Press("PrevCarBtn");
  EXPECT_EQ(Garage().carIndex, 6) << "previous on car 0 shows the last car";
  EXPECT_TRUE(Shown("Car6"));
  EXPECT_FALSE(Shown("Car0"));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedCar), 6) << "selected without pressing anything";
  Press("NextCarBtn");
  EXPECT_EQ(Garage().carIndex, 0) << "next on the last car shows car 0";
  Press("NextCarBtn");
  EXPECT_EQ(Garage().carIndex, 1);
  // Car 0 was selected again when browsing came past it. Car 1 changes what is on show but leaves
  // the stored choice alone.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedCar), 0) << "car 1 is not owned";
  EXPECT_TRUE(Shown("PricePlate"));
  EXPECT_TRUE(Shown("PriceTag1"));
  EXPECT_EQ(TextIn("PriceTag1")->text, "150");
  EXPECT_TRUE(Shown("GetCarBtn"));
  auto* garageButton = Garage().garrageBtn->GetComponent<engine::Button>();
  EXPECT_FALSE(garageButton->interactable) << "the menu's garage button is off while an unowned car shows";
  Press("NextCarBtn");
  EXPECT_FALSE(Shown("PriceTag1")) << "the tag goes with its car";
  EXPECT_TRUE(Shown("PriceTag2"));
}

TEST_F(GarageTest, BuyingACarTakesItsPriceAndSelectsIt) {
  // One row is one attempt to buy car 1: the balance, the text on its price tag, and what should
  // come of it.
  struct Case {
    int coins;
    std::string label;
    bool bought;
    int coinsAfter;
  } cases[] = {
      {150, "150", true, 0},          // exactly the price: bought, nothing left
      {149, "150", false, 149},       // one short: the popup, nothing taken
      {40, "free", true, 40},         // a label that is no whole number costs nothing
      {40, "", true, 40},             //
      {40, "-50", true, 40},          // nor does a negative one pay the player
      {40, "12x", true, 40},          //
      {5000, "99999999999", false, 5000},  // beyond any balance: never affordable
  };
  // The last row differs from the labels that cost nothing. 99999999999 is a whole number but does
  // not fit in a 32-bit int, so it has to count as too dear. Read as unreadable text it would give
  // the car away, and wrapped round it could become any price.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A purchase in the row before stays in the store, so car 1 is made unowned and car 0 selected
    // again before the garage opens.
    PlayerPrefs::Store().DeleteKey(PrefKeys::CarBought(1));
    PlayerPrefs::SetInt(PrefKeys::SelectedCar, 0);
    PlayerPrefs::SetInt(PrefKeys::Coins, c.coins);
    OpenGarage();
    Press("NextCarBtn");
    // Written once the car is already on show, so the purchase has to take its price from the
    // tag's text as it stands when the button is pressed.
    TextIn("PriceTag1")->text = c.label;
    EXPECT_EQ(Press("BuyCarBtn"), ClickResult::Clicked);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarBought(1)), c.bought ? 1 : 0);
    EXPECT_EQ(Coins(), c.coinsAfter);
    // The popup and the purchase exclude each other: a refused purchase shows it, a completed one
    // must not.
    EXPECT_EQ(Shown("LessCoinsPopup"), !c.bought);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedCar), c.bought ? 1 : 0);
    EXPECT_EQ(Shown("GetCarBtn"), !c.bought);
    EXPECT_EQ(Shown("PricePlate"), !c.bought);
    if (c.bought) {
      EXPECT_EQ(TextIn("MainCashText")->text, std::to_string(c.coinsAfter));
    }
  }
}

TEST_F(GarageTest, LeavingOnAnUnownedCarPutsTheSelectedCarBack) {
  OpenGarage();
  // Two steps on, car 2 is on show while car 0 is still the selected one.
  Press("NextCarBtn");
  Press("NextCarBtn");
  ASSERT_TRUE(Shown("Car2"));
  EXPECT_EQ(Press("GarageBackBtn"), ClickResult::Clicked);
  EXPECT_FALSE(Shown("GaragePanel"));
  EXPECT_FALSE(Shown("Garage"));
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_TRUE(Garage().garrageBtn->GetComponent<engine::Button>()->interactable) << "the garage opens again";
  EXPECT_EQ(engine::Camera::main()->name(), "MenuCamera");
  // This button was off while the unowned car was showing. The press lands only because leaving
  // the garage switched it on again.
  ASSERT_EQ(Press("garrageBtn"), ClickResult::Clicked);
  EXPECT_TRUE(Shown("Car0"));
  EXPECT_FALSE(Shown("PricePlate"));
}

TEST_F(GarageTest, APreviewComesOffWhenTheCarChanges) {
  OpenGarage();
  Press("PaintsTab");
  Press("Paint3");  // not owned: tried on, not stored
  EXPECT_EQ(BodyOf(0), Paint(3));
  EXPECT_TRUE(Shown("GetButton"));
  EXPECT_EQ(TextIn("GetButton")->text, "BUY THIS Paint3");
  // Trying on changes the shared material alone; the store keeps paint 5, and that is what the car
  // goes back to.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarPaint(0)), 5);
  Press("DecalsTab");
  Press("Decal2");
  // A decal is the body material's texture and a paint is its colour, so both can be tried on at
  // the same time.
  EXPECT_EQ(CarMaterialsFor(0).body->mainTexture, content::garage_looks::DecalTextures()[2]);
  Press("SensorsTab");
  Press("Sensor2");
  EXPECT_TRUE(Shown("DualSensor"));

  // To car 1 and back: car 0 is on show again, now dressed from the store with everything tried on
  // dropped.
  Press("NextCarBtn");
  Press("PrevCarBtn");
  EXPECT_EQ(BodyOf(0), Paint(5)) << "the stored paint again";
  EXPECT_EQ(CarMaterialsFor(0).body->mainTexture, nullptr) << "and no decal";
  EXPECT_FALSE(Shown("DualSensor")) << "nor the sensor tried on";
  EXPECT_FALSE(Shown("PaintsPanel")) << "no tab is chosen after a car change";

  // A scene that ends with a paint tried on leaves the shared material as stored.
  Press("PaintsTab");
  Press("Paint3");
  ASSERT_EQ(BodyOf(0), Paint(3));
  // The material is shared and outlasts the scene, so a paint left on it would show up in the next
  // one.
  engine::SceneManager::LoadScene(content::kMainMenuScene);
  runner.Step();
  EXPECT_EQ(BodyOf(0), Paint(5));
}

TEST_F(GarageTest, BuyingAnItemStoresItOnTheShownCar) {
  PlayerPrefs::SetInt(PrefKeys::Coins, 100);
  OpenGarage();
  Press("PaintsTab");
  Press("Paint2");
  EXPECT_EQ(Press("GetButton"), ClickResult::Clicked);
  // Paint 2 costs 60, which leaves 40 of the 100 and makes the next paint too dear.
  EXPECT_EQ(Coins(), 40);
  // Owning and wearing are stored apart: PaintItem(2) says the paint has been bought, CarPaint(0)
  // that car 0 wears it.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PaintItem(2)), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarPaint(0)), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalPaints), 1);
  EXPECT_EQ(BodyOf(0), Paint(2));
  EXPECT_FALSE(Shown("GetButton"));
  auto* item = engine::GameObject::Find("Paint2")->GetComponent<CustomizableObjects>();
  EXPECT_TRUE(item->Owned);
  EXPECT_TRUE(item->OwnedText->activeSelf());
  EXPECT_FALSE(item->MyPrice->gameObject()->activeSelf());

  Press("Paint3");  // 60 coins, 40 left
  Press("GetButton");
  EXPECT_TRUE(Shown("LessCoinsPopup"));
  EXPECT_EQ(Coins(), 40);
  // A refused purchase stores no ownership, just as it takes no coins.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PaintItem(3)), 0);
  Press("OkBtn");

  Press("SensorsTab");
  PlayerPrefs::SetInt(PrefKeys::Coins, 150);
  Press("Sensor1");
  Press("GetButton");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarSensor(0)), 1) << "readable by whatever shows the sensor";
  EXPECT_TRUE(Shown("FrontSensor"));

  // Back in the garage later, the items read their owned flags from the store.
  Press("GarageBackBtn");
  Press("garrageBtn");
  Press("PaintsTab");
  EXPECT_TRUE(engine::GameObject::Find("Paint2")->GetComponent<CustomizableObjects>()->Owned);
  EXPECT_TRUE(Shown("FrontSensor")) << "the car's own sensor stays on show";
}

TEST_F(GarageTest, TheFourteenthPaintAndTheSecondRimCompleteTheirSets) {
  AddSurvivingAds();
  PlayerPrefs::SetInt(PrefKeys::Coins, 1000);
  // The counts start one short of a full set, 13 paints and 1 rim, so that a single purchase
  // completes each.
  PlayerPrefs::SetInt(PrefKeys::TotalPaints, 13);
  PlayerPrefs::SetInt(PrefKeys::TotalRims, 1);
  OpenGarage();
  Press("PaintsTab");
  ASSERT_TRUE(Shown("UnlockAllPaintsBtn"));
  Press("Paint4");
  Press("GetButton");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::AllPaints), 1);
  // The purchase that completes the set raises AllPaints and not the count, so a full set reads as
  // 13 here, not 14.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::TotalPaints), 13);
  EXPECT_FALSE(Shown("UnlockAllPaintsBtn"));

  Press("RimsTab");
  ASSERT_TRUE(Shown("UnlockAllRimsBtn"));
  Press("Rim2");
  Press("GetButton");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::AllRims), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarRims(0)), 2);
  EXPECT_EQ(CarMaterialsFor(0).rims->mainTexture, content::garage_looks::RimTextures()[2]);
  EXPECT_FALSE(Shown("UnlockAllRimsBtn"));
  // The paint took 60 and the rim 250, which leaves 690: completing a set costs nothing on top.
  EXPECT_EQ(Coins(), 1000 - 60 - 250);
}

TEST_F(GarageTest, RewardedOffersPayOnlyWhenTheAdIsWatched) {
  ScriptedAds* ads = AddSurvivingAds();
  OpenGarage();
  Press("NextCarBtn");
  Press("WatchAdCarBtn");
  EXPECT_EQ(ads->calls.back(), "Rewarded");
  // Counted after the first request only; a callback left from an earlier ad could otherwise pay
  // out a second reward.
  EXPECT_EQ(ads->Count("SetNull"), 1) << "the old reward callbacks go before the new one";
  // The ad ends without having been watched. The car stays unowned, and the same button can ask
  // for another ad.
  ads->FinishRewarded(false);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarBought(1)), 0);
  Press("WatchAdCarBtn");
  ads->FinishRewarded(true);
  runner.RunFor(0.05);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarBought(1)), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedCar), 1);
  // The store began without coins, so the car came from the ad alone.
  EXPECT_EQ(Coins(), 0);

  // The item got by an ad, and the all-paints offer that opens every paint at once.
  Press("PaintsTab");
  Press("Paint13");
  // The label tells how an item is got: Paint3 is bought with coins, this one with an ad.
  EXPECT_EQ(TextIn("GetButton")->text, "Watch Ad to get THIS Paint13");
  Press("GetButton");
  ads->FinishRewarded(true);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PaintItem(13)), 1);
  // Car 1 is on show since its ad paid out, so the paint goes to car 1 and not to car 0.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarPaint(1)), 13);
  Press("UnlockAllPaintsBtn");
  ads->FinishRewarded(true);
  // The offer closes and reopens the garage, so the game runs on for a moment before the buttons
  // and panels are read.
  runner.RunFor(0.05);
  // These are fourteen paints, the number that makes a full set; 1, 5 and 15 are not among them.
  for (int k : {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17}) EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::PaintItem(k)), 1) << k;
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::AllPaints), 1);
  EXPECT_FALSE(Shown("UnlockAllPaintsBtn"));
  EXPECT_TRUE(Shown("GaragePanel")) << "the garage reopened to read its state again";
  Press("PaintsTab");
  EXPECT_TRUE(engine::GameObject::Find("Paint17")->GetComponent<CustomizableObjects>()->Owned);
}

TEST_F(GarageTest, ACarAdPaysForTheCarItWasForAfterThePlayerWentBack) {
  ScriptedAds* ads = AddSurvivingAds();
  OpenGarage();
  Press("NextCarBtn");
  Press("WatchAdCarBtn");
  ASSERT_EQ(Press("GarageBackBtn"), ClickResult::Clicked);  // during the please-wait countdown or the ad
  ASSERT_EQ(Garage().carIndex, 0) << "leaving puts the selected car on show";
  // The reward arrives while car 0 is on show. It has to go to the car whose button was pressed,
  // so the car shown at this moment cannot decide it.
  ads->FinishRewarded(true);
  runner.RunFor(0.05);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::CarBought(1)), 1) << "the car the ad was for";
  // An ad watched with its car still on show also selects that car; here the player has moved on,
  // so the selection stays.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedCar), 0) << "the player's own car stays selected";
  Press("garrageBtn");
  Press("NextCarBtn");
  EXPECT_FALSE(Shown("GetCarBtn")) << "car 1 is owned: nothing left to buy";
  // Browsing to it now selects it, as with other owned cars.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedCar), 1);
}

TEST_F(GarageTest, AnItemAnOfferUnlockedIsNeverChargedAgain) {
  ScriptedAds* ads = AddSurvivingAds();
  PlayerPrefs::SetInt(PrefKeys::Coins, 1000);
  OpenGarage();
  struct Case {
    const char* tab;
    const char* item;  // tried on, then unlocked by the offer
    const char* offer;
    std::string key;
  } cases[] = {
      {"PaintsTab", "Paint2", "UnlockAllPaintsBtn", PrefKeys::PaintItem(2)},
      {"RimsTab", "Rim2", "UnlockAllRimsBtn", PrefKeys::RimsItem(2)},
  };
  // The balance is not set again between the rows, so a charge in the first would show in the
  // second as well.
  for (const Case& c : cases) {
    Press(c.tab);
    // Trying the item on first puts up GET for it, the state in which the offer then unlocks the
    // same item.
    Press(c.item);
    ASSERT_TRUE(Shown("GetButton")) << c.item;
    Press(c.offer);
    ads->FinishRewarded(true);
    runner.RunFor(0.05);
    ASSERT_EQ(PlayerPrefs::GetInt(c.key), 1) << c.item;
    EXPECT_FALSE(Shown("GetButton")) << c.item << ": GET goes for an owned item";
    // Called directly because the button is hidden by now. The method itself has to refuse an
    // owned item, whatever the screen shows.
    Garage().GetAddOns();  // as a press of GET left on screen would
    EXPECT_EQ(Coins(), 1000) << c.item;
  }
}

TEST_F(GarageTest, CarTwoTakesNoDecals) {
  PlayerPrefs::SetInt(PrefKeys::CarBought(2), 1);
  PlayerPrefs::SetInt(PrefKeys::SelectedCar, 2);
  // Decal 3 is owned, so if car 2 goes without it the reason is the car and not a missing
  // purchase.
  PlayerPrefs::SetInt(PrefKeys::DecalsItem(3), 1);
  // The material is shared, so it is cleared first: a texture left from elsewhere would spoil the
  // check for null below.
  CarMaterialsFor(2).body->mainTexture = nullptr;
  OpenGarage();
  EXPECT_FALSE(CarProperties::hasDecal);
  Press("DecalsTab");
  // The two names differ by one letter: DecalPanel is the notice that this car takes no decals,
  // DecalsPanel the tab with the decals to choose from.
  EXPECT_TRUE(Shown("DecalPanel"));
  EXPECT_FALSE(Shown("DecalsPanel"));
  // With the decals hidden there is no item to press, so the choice is set by hand and applied
  // directly.
  Garage().AddOnNo = 3;
  Garage().ChangeDecals();
  EXPECT_EQ(CarMaterialsFor(2).body->mainTexture, nullptr) << "the body texture is left alone";
  Press("PaintsTab");
  EXPECT_FALSE(Shown("DecalPanel")) << "the notice goes with its tab";
  EXPECT_TRUE(Shown("PaintsPanel"));

  for (int car : {0, 5, 6}) {
    PlayerPrefs::SetInt(PrefKeys::CarBought(car), 1);
    PlayerPrefs::SetInt(PrefKeys::SelectedCar, car);
    // The garage takes the selected car from the store when it opens, so it is left and entered
    // again for each car.
    Press("GarageBackBtn");
    Press("garrageBtn");
    EXPECT_TRUE(CarProperties::hasDecal) << car;
    Press("DecalsTab");
    EXPECT_TRUE(Shown("DecalsPanel")) << car;
    EXPECT_FALSE(Shown("DecalPanel")) << car;
  }
}

TEST_F(GarageTest, TheRimsTabPinsThePitchForTheRestOfTheScene) {
  OpenGarage();
  runner.RunFor(0.5);
  GarageCamera* orbit = GarageCamera::instance.get();
  ASSERT_TRUE(orbit);
  Press("RimsTab");
  // With both limits at 15 the pitch has a range of one value, so the orbit cannot tilt.
  EXPECT_EQ(orbit->yMinLimit, 15);
  EXPECT_EQ(orbit->yMaxLimit, 15);
  Press("PaintsTab");
  runner.RunFor(1);
  EXPECT_EQ(orbit->yMinLimit, 15) << "not changed back by another tab";
  EXPECT_FLOAT_EQ(orbit->rotationXAxis, 15);
}

TEST_F(GarageTest, TheStoredLookIsTheLookOfTheLevelCar) {
  // Stored in an earlier run; the garage has not been opened in this one.
  PlayerPrefs::SetInt(PrefKeys::CarBought(1), 1);
  PlayerPrefs::SetInt(PrefKeys::SelectedCar, 1);
  PlayerPrefs::SetInt(PrefKeys::CarPaint(1), 9);
  PlayerPrefs::SetInt(PrefKeys::CarRims(1), 4);
  // Painted over first, so that finding paint 9 afterwards proves the stored look was put on and
  // not merely left there.
  CarMaterialsFor(1).body->color = Paint(0);
  OpenMenu();
  EXPECT_EQ(BodyOf(1), Paint(9)) << "the menu's show car put it on";
  // Painted over a second time: otherwise the menu's work would still be on the shared material,
  // and the level could pass without applying anything itself.
  CarMaterialsFor(1).body->color = Paint(0);
  Press("StartBtn");
  Press(ModeNames::ClassicMode);
  Press("Level1");
  runner.RunFor(0.5);
  ASSERT_EQ(activeScene(), 3);
  EXPECT_EQ(BodyOf(1), Paint(9)) << "the level's copy of car 1 wears it";
  EXPECT_EQ(CarMaterialsFor(1).rims->mainTexture, content::garage_looks::RimTextures()[4]);
}

}  // namespace
