// The garage's tab bar (paints, rims, decals, sensors): highlights the chosen tab, shows its item
// panel and sends the garage camera to that tab's view point.
#pragma once

#include <memory>
#include <vector>

#include "camera/CameraPosition.h"
#include "platform/engine.h"
#include "platform/ui_widgets.h"

class ClickedStateCustomization : public engine::ComponentOf<ClickedStateCustomization> {
 public:
  void CheckWiring(engine::Wiring& wiring) const override;
  // True while the garage camera glides to its view point (the camera's own flag, by this name).
  static bool& moving;

  // The tabs in tab-number order (AddOn order); each has its text label as child 0 and its icon as
  // child 1.
  std::vector<engine::Handle<engine::UiImage>> custombtns;
  // The item panel of each tab.
  std::vector<engine::ObjectHandle> Panels;
  // Tab backgrounds: not chosen, chosen.
  std::shared_ptr<const engine::Image> OFF, ON;
  engine::Color highlightedcolor{1, 1, 1, 1};
  engine::Color dimcolor{0.6f, 0.6f, 0.6f, 1};
  // Shown in place of the decal items when the shown car takes no decals.
  engine::ObjectHandle DecalPanel;

  // Bound to the tabs.
  void customization(int btnNo);
  // Bound to the next and previous car buttons: back to the default view with no tab chosen.
  void NextPrevious();

 private:
  // Every tab dimmed and every panel hidden.
  void ClearTabs();
};
