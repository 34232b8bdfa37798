// Paints a car: writes the paint colours, the rim texture and the decal into the car's materials.
// Materials are shared by every copy of a car, so the look chosen in the garage is the look of the
// car the player drives in a level. When a car is shown it puts on its stored look.
#pragma once

#include <vector>

#include "garage/GarageRecords.h"
#include "platform/engine.h"
#include "platform/render.h"

class CarProperties : public engine::ComponentOf<CarProperties> {
 public:
  // Whether the car shown last takes decals.
  static bool hasDecal;

  // The car body's material: main colour, "_ColOut", "_ColIn", and the decal as its main texture.
  engine::MaterialPtr Mainbody;
  // The rims' material: the rim texture is its main texture.
  engine::MaterialPtr RimMaterial;
  // Decal texture by decal number (null: bare paint).
  std::vector<engine::TexturePtr> DecalsTexture;
  // The garage's tables, carried by every car so that cars outside the garage reach them too:
  // rim texture by rim number, paint set by paint number.
  std::vector<engine::TexturePtr> RimsTexture;
  std::vector<Paints> MainColor;
  // The car's number when it stands on its own (a level's copy of the player's car). Left at −1, a car
  // under a car parent is numbered by its place among its siblings, and a lone car by "SelectedCar".
  int carNumber = -1;

  void OnEnable() override;

  void ApplyColor(const Paints& paint);
  void ApplyRims(int RimNo);
  void ApplyDecals(int stickerNo);
  // Sensors are models of the garage set; the car itself does not change.
  void ApplySensor(int SensorNo);

  // The car number this car reads its stored look under.
  int CarNumber() const;
  // Whether car number n takes decals (the hatchback, the van and the mini).
  static bool TakesDecals(int n) { return n == 0 || n >= 5; }
};
