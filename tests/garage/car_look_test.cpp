// The car's look and the item buttons on their own: which car number a car reads its look under,
// decals only on the cars that take them, look numbers outside their tables, owned marks.
#include <gtest/gtest.h>

#include "garage/CarProperties.h"
#include "garage/CustomizableObjects.h"
#include "runtime/engine_fixture.h"
#include "state/PrefKeys.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;

// Cars made by one test share a single body and a single rims material, so a test reads off those
// materials what the car activated last has put on. gtest builds a new fixture for each test, so
// no look carries over through these two.
struct CarLookTest : EngineTest {
  engine::MaterialPtr body = engine::MakeMaterial("Body", {1, 1, 1, 1}, engine::Shading::CarPaint);
  engine::MaterialPtr rims = engine::MakeMaterial("Rims", {1, 1, 1, 1});
  std::vector<engine::TexturePtr> textures;

  void SetUp() override {
    EngineTest::SetUp();
    // The textures are told apart by pointer alone, so empty ones do.
    for (int i = 0; i < 3; ++i) textures.push_back(std::make_shared<engine::Texture>());
  }
  // The object is switched off before the component is added, so the fields below are filled in
  // before activation makes the car read its look. A carNumber of -1 stands for no number of its
  // own, which leaves the car's place or the selected car to decide.
  CarProperties* Car(const char* name, engine::Transform* parent, int carNumber = -1) {
    GameObject* o = GameObject::Create(name, parent);
    o->SetActive(false);
    auto* car = o->AddComponent<CarProperties>();
    car->Mainbody = body;
    car->RimMaterial = rims;
    car->DecalsTexture = textures;
    car->RimsTexture = textures;
    // Two paint sets, so valid paint numbers are 0 and 1. The third colour of a set ends up in the
    // material's _ColOut.
    car->MainColor = {{{0.1f, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, {{0, 0.2f, 0, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 1, 1}}};
    car->carNumber = carNumber;
    return car;
  }
  int Warnings(std::string_view about) const {
    int n = 0;
    for (const std::string& line : logLines) n += line.find(about) != std::string::npos;
    return n;
  }
};

TEST_F(CarLookTest, ACarReadsItsLookUnderItsPlaceTheSelectedCarOrItsOwnNumber) {
  // Cars 1 and 2 get different rims, so the texture on the shared material shows which number the
  // look was read under.
  PlayerPrefs::SetInt(PrefKeys::CarRims(1), 1);
  PlayerPrefs::SetInt(PrefKeys::CarRims(2), 2);
  PlayerPrefs::SetInt(PrefKeys::CarPaint(2), 1);
  GameObject* parent = GameObject::Create("CarsParent");
  // Stays inactive and only fills place 0, which puts the next car at place 1.
  Car("Car0", &parent->transform());
  CarProperties* second = Car("Car1", &parent->transform());
  second->gameObject()->SetActive(true);
  EXPECT_EQ(second->CarNumber(), 1) << "its place under the car parent";
  EXPECT_EQ(rims->mainTexture, textures[1]);

  PlayerPrefs::SetInt(PrefKeys::SelectedCar, 2);
  CarProperties* lone = Car("LevelCar", nullptr);
  lone->gameObject()->SetActive(true);
  EXPECT_EQ(lone->CarNumber(), 2) << "a car standing alone: the selected car";
  EXPECT_EQ(rims->mainTexture, textures[2]);
  EXPECT_EQ(body->color, (engine::Color{0, 0.2f, 0, 1})) << "and its stored paint";
  EXPECT_EQ(body->GetColor("_ColOut"), (engine::Color{0.5f, 0.5f, 1, 1}));

  // SelectedCar is still 2 here, so the rims going back from textures[2] to textures[1] can only
  // come from the number passed in.
  CarProperties* numbered = Car("Car1Copy", nullptr, 1);
  numbered->gameObject()->SetActive(true);
  EXPECT_EQ(numbered->CarNumber(), 1) << "its own number wins";
  EXPECT_EQ(rims->mainTexture, textures[1]);
}

TEST_F(CarLookTest, OnlyTheHatchbackTheVanAndTheMiniTakeDecals) {
  const bool takes[] = {true, false, false, false, false, true, true};
  for (int n = 0; n < 7; ++n) {
    SCOPED_TRACE(n);
    // The body is shared by all seven rounds: without this, the decal of car 0 would still be on
    // it when car 1 is checked.
    body->mainTexture = nullptr;
    CarProperties* car = Car("Car", nullptr, n);
    car->gameObject()->SetActive(true);
    // hasDecal is static and describes the car activated last, so it is read before another car
    // comes up.
    EXPECT_EQ(CarProperties::hasDecal, takes[n]);
    car->ApplyDecals(2);
    EXPECT_EQ(body->mainTexture, takes[n] ? textures[2] : nullptr);
  }
}

TEST_F(CarLookTest, NumbersOutsideATableWearTheNearestEntryAndAreLoggedOnce) {
  CarProperties* car = Car("Car", nullptr, 0);
  car->gameObject()->SetActive(true);
  // The same bad number three times over: each call settles on the last entry, index 2, but only
  // one warning may be logged.
  for (int i = 0; i < 3; ++i) car->ApplyRims(731);
  EXPECT_EQ(rims->mainTexture, textures[2]);
  EXPECT_EQ(Warnings("rim number 731 is outside its table of 3"), 1);
  // Below the table the nearest entry is index 0. Car 0 takes decals, so the call does get as far
  // as the table.
  car->ApplyDecals(-4);
  EXPECT_EQ(body->mainTexture, textures[0]);
  EXPECT_EQ(Warnings("decal number -4"), 1);

  PlayerPrefs::SetInt(PrefKeys::CarPaint(0), 93);
  // Switching the car off and on makes it read the store again; paint 93 then falls back to index
  // 1, the last of the two sets.
  car->gameObject()->SetActive(false);
  car->gameObject()->SetActive(true);
  EXPECT_EQ(body->color, (engine::Color{0, 0.2f, 0, 1})) << "a stored paint past the table: the last paint";
  car->RimsTexture.clear();
  engine::TexturePtr before = rims->mainTexture;
  car->ApplyRims(0);  // an empty table is not read at all
  EXPECT_EQ(rims->mainTexture, before);
}

TEST_F(CarLookTest, ItemsShowOwnedFromTheStoreOrFromTheScene) {
  struct Case {
    AddOn kind;
    const char* key;
    bool sceneOwned;
    bool owned;
  } cases[] = {
      {AddOn::Paints, "Paint7", false, true},   {AddOn::Rims, "Rims7", false, true},
      {AddOn::Decals, "Decals7", false, true},  {AddOn::Sensors, "Sensors7", false, true},
      {AddOn::Rims, nullptr, true, true},       {AddOn::Rims, nullptr, false, false},
      {AddOn(9), "Paint7", false, false},  // a kind outside the four reads no key
      {AddOn(9), nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "none");
    // The store outlasts a round, so a key left at 1 by an earlier case would make a later item
    // look owned.
    for (const char* k : {"Paint7", "Rims7", "Decals7", "Sensors7"}) PlayerPrefs::DeleteKey(k);
    if (c.key) PlayerPrefs::SetInt(c.key, 1);
    GameObject* o = GameObject::Create("Item");
    o->SetActive(false);
    auto* item = o->AddComponent<CustomizableObjects>();
    item->AddItem = c.kind;
    item->MyIndex = 7;
    item->Owned = c.sceneOwned;
    GameObject* mark = GameObject::Create("OwnedText", &o->transform());
    // The mark starts hidden and the coin shown, the unowned state, so an owned item has to flip
    // both.
    mark->SetActive(false);
    GameObject* coin = GameObject::Create("PriceImage", &o->transform());
    item->OwnedText = mark;
    item->PriceImage = coin;
    // Activation is when the item works out whether it is owned, so kind, index and both child
    // objects must be set by now.
    o->SetActive(true);
    EXPECT_EQ(item->Owned, c.owned);
    EXPECT_EQ(mark->activeSelf(), c.owned);
    EXPECT_EQ(coin->activeSelf(), !c.owned);
  }
}

}  // namespace
