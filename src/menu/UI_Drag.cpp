/*
 * Passes drag and end-of-drag events from this screen area on to the orbit camera, and drops them
 * while Cam resolves to nothing.
 */
#include "menu/UI_Drag.h"

#include "platform/wiring.h"

void UI_Drag::OnDrag(const engine::PointerEventData& data) {
  if (Orbit* orbit = Cam.get()) orbit->OnDraging(data);
}

void UI_Drag::OnEndDrag(const engine::PointerEventData& data) {
  if (Orbit* orbit = Cam.get()) orbit->OnEndDraging(data);
}

void UI_Drag::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(Cam, "Cam");
}
