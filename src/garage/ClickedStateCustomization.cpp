#include "garage/ClickedStateCustomization.h"

#include "camera/GarageCamera.h"
#include "garage/CarProperties.h"
#include "garage/GarageRecords.h"
#include "platform/object_helpers.h"
#include "platform/wiring.h"

// The camera's own glide flag under the tab bar's name; the camera registers its reset.
bool& ClickedStateCustomization::moving = CameraPosition::moving;

namespace {

// The pitch the rims view holds, degrees.
constexpr float kRimsPitch = 15;

void Tint(engine::Transform& tab, int child, engine::Color color) {
  if (child >= tab.childCount()) return;
  if (auto* g = tab.GetChild(child)->gameObject()->GetComponent<engine::Graphic>()) g->color = color;
}

using engine::Show;

// Sends the view-point glide to `point` (a member pointer to one of its four view points).
void Aim(engine::Handle<engine::Transform> CameraPosition::*point) {
  if (CameraPosition* cmp = CameraPosition::cmp.get()) cmp->cameraloaclposition = cmp->*point;
}

void RestartGlide() {
  if (CameraPosition* cmp = CameraPosition::cmp.get()) cmp->movingcancelinvoke();
}

}  // namespace

void ClickedStateCustomization::ClearTabs() {
  for (const auto& handle : custombtns) {
    engine::UiImage* tab = handle.get();
    if (!tab) continue;
    tab->texture = OFF;
    Tint(tab->transform(), 0, dimcolor);
    Tint(tab->transform(), 1, dimcolor);
  }
  for (const auto& panel : Panels) Show(panel, false);
  // The no-decals notice stands in for the decal panel, so it goes with it.
  Show(DecalPanel, false);
}

void ClickedStateCustomization::customization(int btnNo) {
  ClearTabs();
  if (btnNo >= 0 && btnNo < int(Panels.size())) Show(Panels[size_t(btnNo)], true);
  if (btnNo >= 0 && btnNo < int(custombtns.size()))
    if (engine::UiImage* tab = custombtns[size_t(btnNo)].get()) {
      tab->texture = ON;
      Tint(tab->transform(), 0, highlightedcolor);
      Tint(tab->transform(), 1, highlightedcolor);
    }
  moving = true;
  switch (btnNo) {
    case int(AddOn::Paints):
      Aim(&CameraPosition::vinyalNpaints);
      break;
    case int(AddOn::Rims):
      Aim(&CameraPosition::rims);
      if (GarageCamera* orbit = GarageCamera::instance.get()) orbit->yMinLimit = orbit->yMaxLimit = kRimsPitch;
      break;
    case int(AddOn::Decals):
      Aim(&CameraPosition::vinyalNpaints);
      if (!CarProperties::hasDecal) {
        if (Panels.size() > 2) Show(Panels[2], false);
        Show(DecalPanel, true);
      }
      break;
    case int(AddOn::Sensors):
      Aim(&CameraPosition::sensors);
      break;
    default:
      break;
  }
  RestartGlide();
}

void ClickedStateCustomization::NextPrevious() {
  moving = true;
  Aim(&CameraPosition::reset);
  RestartGlide();
  ClearTabs();
}

void ClickedStateCustomization::CheckWiring(engine::Wiring& wiring) const {
  wiring.NeedEach(custombtns, "custombtns");
  wiring.NeedEach(Panels, "Panels");
  wiring.Need(DecalPanel, "DecalPanel");
}
