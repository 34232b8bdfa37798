// The garage controller: browsing the seven cars, buying them with coins or a rewarded ad, and
// dressing the shown car with paints, rims, decals and sensors. An item that is not owned is tried
// on but not stored; leaving the car or the garage puts the stored look back. Opening and closing
// the garage panel enables and disables it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "garage/CustomizableObjects.h"
#include "garage/GarageRecords.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui_widgets.h"

class CarProperties;

class Customization : public engine::ComponentOf<Customization> {
 public:
  // The live garage controller; it records itself when it wakes if none is live.
  static engine::Handle<Customization> instance;
  // The item selected last.
  static engine::Handle<CustomizableObjects> currentObject;

  // -- Set by the scene.
  // The garage's 3D set, shown while the garage is open.
  engine::ObjectHandle Garage;
  // Its children are the cars, in car-number order (child N is car N).
  engine::Handle<engine::Transform> CarsParent;
  // Per car number, the price tag of that car: a text label inside it holds the price, and its parent
  // is the price plate.
  std::vector<engine::ObjectHandle> CarPrices;
  // Rim texture by rim number; paint set by paint number.
  std::vector<engine::TexturePtr> RimsTexture;
  std::vector<Paints> MainColor;
  // Sensor models: sensor number k (k ≥ 1) is entry k − 1.
  std::vector<engine::ObjectHandle> sensors;
  // The get-item button: child 0 is its label, child 1 its watch-ad icon.
  engine::ObjectHandle GetButton;
  // The get-car controls, shown while the shown car is not owned.
  engine::ObjectHandle GetCarBtn;
  engine::ObjectHandle UnlockAllPaintsBtn, UnlockAllRimsBtn;
  // Of the main menu: the not-enough-coins popup, the coin label, the garage button.
  engine::ObjectHandle LessCoinsPopup;
  engine::Handle<engine::Text> MainCashText;
  engine::ObjectHandle garrageBtn;

  // -- State.
  int carIndex = 0;  // the car shown
  int AddOnNo = 0;   // the item number of the item selected last
  int totalpaintsowned = 0, totalrimsowned = 0;
  int lastaddOnpaints = 0, lastaddOnrims = 0, lastaddOndecals = 0;

  void CheckWiring(engine::Wiring& wiring) const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Bound to the next (+1) and previous (−1) buttons.
  void ChangeCar(int carnum);
  // The buy-with-coins button (true); GetCarfree (false).
  void BuyCar(bool onCash);
  void WatchAdForAllCars();
  void GetCarfree();
  // Bound to every item button: tries the item on, or applies it when owned.
  void SelectedObject(CustomizableObjects* custominfo);
  // Bound to the get button: buys the selected item with coins or a rewarded ad.
  void GetAddOns();
  void SuccessfullGet();
  void WatchADForAllPaints();
  void WatchADForAllRims();
  void GetPaintsfree();
  void GetRimssfree();
  void AllPaintsPrefs();
  void AllRimsPrefs();

  void PriceCheck();
  void AllCarsPrefs();
  // Puts the stored look back on the shown car (and writes the default paints where absent).
  void DefaultCustomization();
  void ChangePaint();
  void ChangeRim();
  void ChangeDecals();
  void ChangeSensor();

  // The CarProperties of the car shown, or null.
  CarProperties* ShownCar() const;

 private:
  void Star();
  void ShowPriceOf(int car, bool shown);
  void SetLeavable(bool leavable);
  // Takes `price` coins, or shows the not-enough-coins popup and takes nothing.
  bool Pay(int price);
  void ShowBalance();
  // Marks the car owned; on show, it is also selected and its price and buy controls go.
  void GiveCar(int car);
  void ApplyPaint(int paint);
  // The shown car's stored paint, rims and decal back in its materials.
  void RestoreLook();
  // Shows sensor model k alone (none for 0).
  void ShowSensorModel(int k);
  void RewardedAd(void (Customization::*reward)());
  // The item number to put on: the selected item, stored under `carKey` first (and read back into
  // `last`) when it is owned.
  int Choose(const std::string& carKey, int& last);
  // One more paint or rim got one by one: counted up to `before`, after which the set is complete.
  void CountTowardsAll(int& total, int before, std::string_view totalKey, const engine::ObjectHandle& offer,
                       std::string_view allKey);
  // Shows the car at carIndex alone.
  void ShowOnlyShownCar();
  void Reopen();

  // The car a car ad was asked for (−1: none pending).
  int adCar_ = -1;
};
