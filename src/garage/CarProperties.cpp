#include "garage/CarProperties.h"

#include "state/PrefKeys.h"
#include "state/RunState.h"

bool CarProperties::hasDecal = false;
namespace {
const RunStateReset kCarPropertiesReset(CarProperties::hasDecal);
}  // namespace

using engine::PlayerPrefs;

void CarProperties::OnEnable() {
  int n = CarNumber();
  hasDecal = TakesDecals(n);
  ApplyRims(PlayerPrefs::GetInt(PrefKeys::CarRims(n)));
  ApplyDecals(PlayerPrefs::GetInt(PrefKeys::CarDecals(n)));
  // The stored paint too: materials start each run with the factory colour, and the garage only
  // paints a car while it is open, so without this a level would show the paint of a fresh install.
  int paint = PlayerPrefs::HasKey(PrefKeys::CarPaint(n)) ? PlayerPrefs::GetInt(PrefKeys::CarPaint(n))
                                                         : garage::kDefaultPaint[size_t(n)];
  if (int i = garage::TableIndex(paint, MainColor.size(), "paint"); i >= 0) ApplyColor(MainColor[size_t(i)]);
}

int CarProperties::CarNumber() const {
  int n = carNumber;
  if (n < 0) {
    engine::Transform* parent = transform().parent();
    n = parent ? transform().GetSiblingIndex() : PlayerPrefs::GetInt(PrefKeys::SelectedCar);
  }
  return garage::TableIndex(n, garage::kCarCount, "car");
}

void CarProperties::ApplyColor(const Paints& paint) {
  if (!Mainbody) return;
  Mainbody->color = paint.MainColor;
  Mainbody->SetColor("_ColOut", paint.OuterColor);
  Mainbody->SetColor("_ColIn", paint.InnerColor);
}

void CarProperties::ApplyRims(int RimNo) {
  if (!RimMaterial) return;
  if (int i = garage::TableIndex(RimNo, RimsTexture.size(), "rim"); i >= 0) RimMaterial->mainTexture = RimsTexture[size_t(i)];
}

void CarProperties::ApplyDecals(int stickerNo) {
  if (!hasDecal || !Mainbody) return;
  if (int i = garage::TableIndex(stickerNo, DecalsTexture.size(), "decal"); i >= 0)
    Mainbody->mainTexture = DecalsTexture[size_t(i)];
}

void CarProperties::ApplySensor(int /*SensorNo*/) {}
