// A screen area whose drags turn the touch orbit camera.
#pragma once

#include "camera/Orbit.h"
#include "platform/engine.h"
#include "platform/ui.h"

class UI_Drag : public engine::ComponentOf<UI_Drag>, public engine::IDragHandler, public engine::IEndDragHandler {
 public:
  engine::Handle<Orbit> Cam;

  void CheckWiring(engine::Wiring& wiring) const override;
  void OnDrag(const engine::PointerEventData& data) override;
  void OnEndDrag(const engine::PointerEventData& data) override;
};
