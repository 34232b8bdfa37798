#include "garage/Customization.h"

#include <charconv>
#include <climits>
#include <string>

#include "ads/AdsManager_AdmobMediation.h"
#include "camera/CameraPosition.h"
#include "garage/CarProperties.h"
#include "platform/object_helpers.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"
#include "state/Wallet.h"

engine::Handle<Customization> Customization::instance;
engine::Handle<CustomizableObjects> Customization::currentObject;
namespace {
const RunStateReset kCustomizationReset(Customization::instance, Customization::currentObject);
}  // namespace

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

// The camera goes back to the default view this long after the garage opens.
constexpr float kStarDelay = 5;
// The get button sits this far right of the item it belongs to (canvas units).
constexpr engine::Vec3 kGetButtonOffset{165, 0, 0};
// Paints and rims counted one by one before the next one completes the set.
constexpr int kPaintsBeforeAll = 13;
// One rim is counted and the second completes the set, matching the two entries of kOfferRims;
// likewise thirteen paints are counted and the fourteenth completes kOfferPaints.
constexpr int kRimsBeforeAll = 1;
// What the all-paints and all-rims offers unlock.
constexpr int kOfferPaints[] = {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17};
constexpr int kOfferRims[] = {2, 4};

using engine::Show;

// A price label as a whole number of coins: text that is not one costs nothing; one too large for
// the balance to ever reach costs more than any balance.
int PriceOf(const engine::Text* label) {
  if (!label) return 0;
  const std::string& text = label->text;
  // from_chars accepts a leading minus, so text that does not start with a digit is turned away
  // here and no price comes out negative.
  if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return INT_MAX;
  // The whole text has to be the number: "1500" gives 1500, while "1500 coins" stops at the space
  // and gives 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

engine::Text* LabelIn(GameObject* object) {
  return object ? object->GetComponentInChildren<engine::Text>(true) : nullptr;
}

bool Bought(int car) { return PlayerPrefs::GetInt(PrefKeys::CarBought(car)) != 0; }

// Whether the item is owned, by its own flag or by the store (an offer may have unlocked it since
// its button last read the store); the flag follows the store.
bool OwnedNow(CustomizableObjects& item) {
  if (!item.Owned)
    if (std::string key = item.OwnedKey(); !key.empty() && PlayerPrefs::GetInt(key) != 0) item.Owned = true;
  return item.Owned;
}

}  // namespace

// -- Opening and closing ------------------------------------------------------------------------

void Customization::Awake() {
  if (!instance) instance = this;
  // The reset of the view belongs to an open garage.
  SetStopsDelaysWhenHidden(true);
}

void Customization::OnEnable() {
  Show(Garage, true);
  int cars = CarsParent ? CarsParent->childCount() : 0;
  carIndex = cars > 0 ? garage::TableIndex(PlayerPrefs::GetInt(PrefKeys::SelectedCar), size_t(cars), "car") : 0;
  CameraPosition::moving = true;
  totalpaintsowned = PlayerPrefs::GetInt(PrefKeys::TotalPaints);
  totalrimsowned = PlayerPrefs::GetInt(PrefKeys::TotalRims);
  if (PlayerPrefs::GetInt(PrefKeys::Tutorial) == 1)
    if (GameObject* button = garrageBtn.get())
      if (auto* canvas = button->GetComponent<engine::Canvas>()) canvas->overrideSorting = false;
  PriceCheck();
  Invoke("Star", kStarDelay, [this] { Star(); });
  ShowOnlyShownCar();
  lastaddOnpaints = PlayerPrefs::GetInt(PrefKeys::CarPaint(carIndex));
  lastaddOnrims = PlayerPrefs::GetInt(PrefKeys::CarRims(carIndex));
  lastaddOndecals = PlayerPrefs::GetInt(PrefKeys::CarDecals(carIndex));
  if (PlayerPrefs::GetInt(PrefKeys::AllRims) == 1) Show(UnlockAllRimsBtn, false);
  if (PlayerPrefs::GetInt(PrefKeys::AllPaints) == 1) Show(UnlockAllPaintsBtn, false);
  // The item tried on last may be owned by now (an all-paints or all-rims offer): no GET for it.
  if (CustomizableObjects* item = currentObject.get(); item && OwnedNow(*item)) {
    item->ShowOwned();
    Show(GetButton, false);
  }
  DefaultCustomization();
}

void Customization::OnDisable() {
  for (const auto& tag : CarPrices) Show(tag, false);
  if (gameObject()->isDestroying()) {
    // The scene is ending: only the shared materials outlive it, so they get the stored look back
    // (and nothing of the ending scene is shown or hidden any more).
    RestoreLook();
    return;
  }
  // Leaving with a car that is not owned on show puts the selected (owned) car back, so the menu
  // and the next opening find it, and the garage button pressable again.
  int cars = CarsParent ? CarsParent->childCount() : 0;
  // Set back before the calls below, which all work on carIndex. PriceCheck and BuyCar write
  // SelectedCar for bought cars only, so looking at unbought car 4 after owned car 2 ends on car 2
  // again.
  if (cars > 0) carIndex = garage::TableIndex(PlayerPrefs::GetInt(PrefKeys::SelectedCar), size_t(cars), "car");
  ShowOnlyShownCar();
  PriceCheck();
  DefaultCustomization();
  Show(Garage, false);
}

void Customization::Star() {
  if (CameraPosition* cmp = CameraPosition::cmp.get()) {
    cmp->cameraloaclposition = cmp->reset;
    cmp->movingcancelinvoke();
  }
}

void Customization::ShowOnlyShownCar() {
  engine::Transform* parent = CarsParent.get();
  if (!parent) return;
  for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
  if (carIndex >= 0 && carIndex < parent->childCount()) parent->GetChild(carIndex)->gameObject()->SetActive(true);
}

// Null when there is no car parent, carIndex is out of range or the child has no CarProperties, so
// callers test the result.
CarProperties* Customization::ShownCar() const {
  engine::Transform* parent = CarsParent.get();
  if (!parent || carIndex < 0 || carIndex >= parent->childCount()) return nullptr;
  return parent->GetChild(carIndex)->gameObject()->GetComponent<CarProperties>();
}

// -- The stored look ----------------------------------------------------------------------------

void Customization::DefaultCustomization() {
  // HasKey tells a car that was never painted from one painted with number 0, which GetInt alone
  // would not. The loop covers all seven cars, shown or not: car 5 without a key gets paint 12.
  for (int n = 0; n < garage::kCarCount; ++n)
    if (!PlayerPrefs::HasKey(PrefKeys::CarPaint(n))) PlayerPrefs::SetInt(PrefKeys::CarPaint(n), garage::kDefaultPaint[size_t(n)]);
  if (!ShownCar()) return;
  RestoreLook();
  // A sensor tried on comes off again too.
  ShowSensorModel(PlayerPrefs::GetInt(PrefKeys::CarSensor(carIndex)));
}

// Leaves the sensor out because sensor models are objects of the scene, while paint, rims and
// decal sit in materials that outlast it.
void Customization::RestoreLook() {
  CarProperties* car = ShownCar();
  if (!car) return;
  ApplyPaint(PlayerPrefs::GetInt(PrefKeys::CarPaint(carIndex)));
  car->ApplyRims(PlayerPrefs::GetInt(PrefKeys::CarRims(carIndex)));
  car->ApplyDecals(PlayerPrefs::GetInt(PrefKeys::CarDecals(carIndex)));
}

void Customization::ApplyPaint(int paint) {
  CarProperties* car = ShownCar();
  // An empty table gives -1, which the test below keeps from being used as an index.
  int i = garage::TableIndex(paint, MainColor.size(), "paint");
  if (car && i >= 0) car->ApplyColor(MainColor[size_t(i)]);
}

void Customization::ShowSensorModel(int k) {
  // All models go off first, so 0 or a number past the end leaves none showing; sensor 1 is entry
  // 0.
  for (size_t i = 0; i < sensors.size(); ++i) Show(sensors[i], false);
  if (k >= 1 && size_t(k) <= sensors.size()) Show(sensors[size_t(k) - 1], true);
}

// -- Cars ---------------------------------------------------------------------------------------

void Customization::ShowPriceOf(int car, bool shown) {
  if (car < 0 || car >= int(CarPrices.size())) return;
  GameObject* tag = CarPrices[size_t(car)].get();
  if (!tag) return;
  tag->SetActive(shown);
  // The plate is the tag's parent, so hiding the tag alone would leave the plate on screen.
  if (engine::Transform* plate = tag->transform().parent()) plate->gameObject()->SetActive(shown);
}

void Customization::SetLeavable(bool leavable) {
  if (GameObject* button = garrageBtn.get())
    if (auto* b = button->GetComponent<engine::Button>()) b->interactable = leavable;
}

// Browsing also selects: arriving at a bought car writes it to SelectedCar at once, while a car
// not bought shows its price and makes the garage button unpressable.
void Customization::PriceCheck() {
  if (Bought(carIndex)) {
    ShowPriceOf(carIndex, false);
    Show(GetCarBtn, false);
    SetLeavable(true);
    PlayerPrefs::SetInt(PrefKeys::SelectedCar, carIndex);
  } else {
    ShowPriceOf(carIndex, true);
    Show(GetCarBtn, true);
    SetLeavable(false);
  }
  // Runs last because it may hide the get-car controls that the branch above has just shown.
  AllCarsPrefs();
}

void Customization::AllCarsPrefs() {
  bool all = true;
  // Asks about cars 1 to 6 and stops at the first one not bought; car 0 does not count. This
  // method sets the flag but never clears it.
  for (int n = 1; n < garage::kCarCount && all; ++n) all = PlayerPrefs::GetInt(PrefKeys::CarBought(n)) == 1;
  if (all) PlayerPrefs::SetInt(PrefKeys::AllCarsBought, 1);
  if (PlayerPrefs::GetInt(PrefKeys::AllCarsBought) == 1) Show(GetCarBtn, false);
}

void Customization::ChangeCar(int carnum) {
  // Has to come before carIndex moves: it takes tried-on items off the car being left, whose
  // shared materials would otherwise keep them.
  DefaultCustomization();
  engine::Transform* parent = CarsParent.get();
  if (!parent || parent->childCount() == 0) return;
  ShowPriceOf(carIndex, false);
  if (carIndex >= 0 && carIndex < parent->childCount()) parent->GetChild(carIndex)->gameObject()->SetActive(false);
  int last = parent->childCount() - 1;
  carIndex += carnum;
  // Wraps at both ends: with seven cars, next from 6 gives 7 and becomes 0, and previous from 0
  // gives -1 and becomes 6.
  if (carIndex > last) carIndex = 0;
  if (carIndex < 0) carIndex = last;
  parent->GetChild(carIndex)->gameObject()->SetActive(true);
  PriceCheck();
}

void Customization::BuyCar(bool onCash) {
  if (onCash) {
    GameObject* tag = carIndex >= 0 && carIndex < int(CarPrices.size()) ? CarPrices[size_t(carIndex)].get() : nullptr;
    if (!Pay(PriceOf(LabelIn(tag)))) return;
  }
  GiveCar(carIndex);
}

void Customization::GiveCar(int car) {
  // A car the player has left since (back from the garage) is owned, not selected.
  bool shown = car == carIndex;
  if (shown) {
    ShowPriceOf(car, false);
    SetLeavable(true);
  }
  PlayerPrefs::SetInt(PrefKeys::CarBought(car), 1);
  if (shown) Show(GetCarBtn, false);
  AllCarsPrefs();
  if (shown && Bought(car)) {
    PlayerPrefs::SetInt(PrefKeys::SelectedCar, car);
    SetLeavable(true);
  }
}

void Customization::WatchAdForAllCars() {
  adCar_ = carIndex;
  RewardedAd(&Customization::GetCarfree);
}

void Customization::GetCarfree() {
  // The car the ad was watched for, even when the player has gone back since (which puts the
  // selected car on show again).
  GiveCar(adCar_ >= 0 ? adCar_ : carIndex);
  adCar_ = -1;
}

// -- Coins and ads ------------------------------------------------------------------------------

bool Customization::Pay(int price) {
  if (!Wallet::Pay(price)) {
    Show(LessCoinsPopup, true);
    return false;
  }
  ShowBalance();
  return true;
}

void Customization::ShowBalance() {
  if (engine::Text* label = MainCashText.get()) label->text = std::to_string(Wallet::Coins());
}

// The car, item and all-at-once ads share this path: the reward to run is passed in as a member
// function, and without an ads manager nothing happens.
void Customization::RewardedAd(void (Customization::*reward)()) {
  AdsManager_AdmobMediation* ads = AdsManager_AdmobMediation::Instance();
  if (!ads) return;
  ads->SetNull();
  // The callback holds a handle, not a bare pointer, so a reward that arrives after the controller
  // is gone does nothing.
  AdsManager_AdmobMediation::GetRewards.Add([self = engine::Handle<Customization>(this), reward] {
    if (Customization* c = self.get()) (c->*reward)();
  });
  ads->RewardedAdCall();
}

// -- Items --------------------------------------------------------------------------------------

void Customization::SelectedObject(CustomizableObjects* custominfo) {
  if (!custominfo) return;
  currentObject = custominfo;
  if (GameObject* button = GetButton.get()) {
    button->SetActive(!custominfo->Owned);
    engine::Transform& t = button->transform();
    const std::string& name = custominfo->gameObject()->name();
    if (t.childCount() > 0) {
      GameObject* label = t.GetChild(0)->gameObject();
      label->SetActive(true);
      if (auto* text = label->GetComponent<engine::Text>())
        text->text = custominfo->Onrewarded ? "Watch Ad to get THIS " + name : "BUY THIS " + name;
    }
    if (t.childCount() > 1) t.GetChild(1)->gameObject()->SetActive(custominfo->Onrewarded);
    // One get button serves all the items: it becomes a child of the selected one, and the
    // position set next is measured from that item.
    t.SetParent(&custominfo->transform(), false);
    t.SetLocalPosition(kGetButtonOffset);
  }
  // Set before the switch because the Change methods take the item number from AddOnNo.
  AddOnNo = custominfo->MyIndex;
  switch (custominfo->AddItem) {
    case AddOn::Paints:
      ChangePaint();
      break;
    case AddOn::Rims:
      ChangeRim();
      break;
    case AddOn::Decals:
      ChangeDecals();
      break;
    case AddOn::Sensors:
      ChangeSensor();
      break;
  }
}

namespace {
// With no selected item, or one that no longer exists, the answer is not owned, so nothing is
// stored for it.
bool CurrentOwned() {
  CustomizableObjects* item = Customization::currentObject.get();
  return item && item->Owned;
}
}  // namespace

// Owned paint 7 on car 2 is written under car 2's key, read back into `last` and returned. If it
// is not owned, 7 is still returned to be worn, but the key keeps the old number for RestoreLook.
int Customization::Choose(const std::string& carKey, int& last) {
  if (!CurrentOwned()) return AddOnNo;  // tried on, not stored
  PlayerPrefs::SetInt(carKey, AddOnNo);
  last = PlayerPrefs::GetInt(carKey);
  return last;
}

void Customization::ChangePaint() {
  // Also records the paint itself as owned, so one the scene gives free gets its key once it is
  // picked.
  if (CurrentOwned()) PlayerPrefs::SetInt(PrefKeys::PaintItem(AddOnNo), 1);
  ApplyPaint(Choose(PrefKeys::CarPaint(carIndex), lastaddOnpaints));
}

void Customization::ChangeRim() {
  int rim = Choose(PrefKeys::CarRims(carIndex), lastaddOnrims);
  if (CarProperties* car = ShownCar()) car->ApplyRims(rim);
}

void Customization::ChangeDecals() {
  int decal = Choose(PrefKeys::CarDecals(carIndex), lastaddOndecals);
  if (CarProperties* car = ShownCar()) car->ApplyDecals(decal);
}

void Customization::ChangeSensor() {
  // The model shows either way; only an owned sensor is stored, which lets DefaultCustomization
  // bring the earlier one back.
  ShowSensorModel(AddOnNo);
  if (CurrentOwned()) {
    PlayerPrefs::SetInt(PrefKeys::CarSensor(carIndex), AddOnNo);
    if (CarProperties* car = ShownCar()) car->ApplySensor(AddOnNo);
  }
}

void Customization::GetAddOns() {
  CustomizableObjects* item = currentObject.get();
  if (!item) return;
  if (OwnedNow(*item)) {
    // Nothing owned is charged again: it is put on, and GET goes.
    SelectedObject(item);
    return;
  }
  if (item->Onrewarded) {
    RewardedAd(&Customization::SuccessfullGet);
    return;
  }
  int price = PriceOf(item->MyPrice.get());
  if (!Wallet::CanPay(price)) {
    Show(LessCoinsPopup, true);
    return;
  }
  SuccessfullGet();
  Pay(price);
}

void Customization::SuccessfullGet() {
  CustomizableObjects* item = currentObject.get();
  if (!item) return;
  // Ownership comes first: the Change methods below ask CurrentOwned, and without it they would
  // treat the item as merely tried on and leave the car's stored look as it was.
  item->Owned = true;
  item->ShowOwned();
  Show(GetButton, false);
  if (std::string key = item->OwnedKey(); !key.empty()) PlayerPrefs::SetInt(key, 1);
  switch (item->AddItem) {
    case AddOn::Paints:
      ChangePaint();
      CountTowardsAll(totalpaintsowned, kPaintsBeforeAll, PrefKeys::TotalPaints, UnlockAllPaintsBtn, PrefKeys::AllPaints);
      break;
    case AddOn::Rims:
      ChangeRim();
      // Rims 2 and 4 are all the offer holds, so owning both hides it whatever the running count
      // says.
      if (PlayerPrefs::GetInt(PrefKeys::RimsItem(2)) == 1 && PlayerPrefs::GetInt(PrefKeys::RimsItem(4)) == 1)
        Show(UnlockAllRimsBtn, false);
      CountTowardsAll(totalrimsowned, kRimsBeforeAll, PrefKeys::TotalRims, UnlockAllRimsBtn, PrefKeys::AllRims);
      break;
    case AddOn::Decals:
      ChangeDecals();
      break;
    case AddOn::Sensors:
      ChangeSensor();
      break;
  }
}

void Customization::CountTowardsAll(int& total, int before, std::string_view totalKey, const engine::ObjectHandle& offer,
                                    std::string_view allKey) {
  // For paints, totals 0 to 12 each go up by one and are stored; a call that finds 13 hides the
  // offer and writes the all-owned flag instead, leaving the total at 13.
  if (total < before) {
    PlayerPrefs::SetInt(totalKey, ++total);
  } else {
    // The one that completes the set: the offer has nothing left to give.
    Show(offer, false);
    PlayerPrefs::SetInt(allKey, 1);
  }
}

// -- The all-at-once offers ---------------------------------------------------------------------

void Customization::WatchADForAllPaints() { RewardedAd(&Customization::GetPaintsfree); }

void Customization::WatchADForAllRims() { RewardedAd(&Customization::GetRimssfree); }

void Customization::AllPaintsPrefs() {
  for (int k : kOfferPaints) PlayerPrefs::SetInt(PrefKeys::PaintItem(k), 1);
  PlayerPrefs::SetInt(PrefKeys::AllPaints, 1);
}

void Customization::AllRimsPrefs() {
  for (int k : kOfferRims) PlayerPrefs::SetInt(PrefKeys::RimsItem(k), 1);
  PlayerPrefs::SetInt(PrefKeys::AllRims, 1);
}

// The item keys and the all-paints flag must be in the store before Reopen, because the item
// buttons and OnEnable read them as the garage comes back on.
void Customization::GetPaintsfree() {
  AllPaintsPrefs();
  Show(UnlockAllPaintsBtn, false);
  Reopen();
}

void Customization::GetRimssfree() {
  AllRimsPrefs();
  Show(UnlockAllRimsBtn, false);
  Reopen();
}

void Customization::Reopen() {
  // Off and on again: the garage and its items read their state afresh. A reward that arrives after
  // the garage was left does not open it again.
  if (!gameObject()->activeSelf()) return;
  // Switching off runs OnDisable, so a tried-on item comes off and the selected car returns before
  // OnEnable sets everything up again.
  gameObject()->SetActive(false);
  gameObject()->SetActive(true);
}

void Customization::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(Garage, "Garage");
  wiring.Need(CarsParent, "CarsParent");
  wiring.NeedEach(CarPrices, "CarPrices");
  wiring.NeedEach(RimsTexture, "RimsTexture");
  wiring.NeedEach(sensors, "sensors");
  wiring.Need(GetButton, "GetButton");
  wiring.Need(GetCarBtn, "GetCarBtn");
  wiring.Need(UnlockAllPaintsBtn, "UnlockAllPaintsBtn");
  wiring.Need(UnlockAllRimsBtn, "UnlockAllRimsBtn");
  wiring.Need(LessCoinsPopup, "LessCoinsPopup");
  wiring.Need(MainCashText, "MainCashText");
  wiring.Need(garrageBtn, "garrageBtn");
}
