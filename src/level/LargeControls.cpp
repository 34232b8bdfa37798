#include "level/LargeControls.h"

#include "level/HudManager.h"
#include "menu/PressScale.h"
#include "platform/ui.h"
#include "settings/AidSettings.h"
#include "settings/Settings.h"

void LargeControls::Awake() {
  engine::Handle<LargeControls> self(this);
  aidsToken_ = AidSettings::changed.Add([self](AidSettings::Switch which) {
    if (LargeControls* c = self.get(); c && which == AidSettings::Switch::LargeControls) c->Apply();
  });
  // After the HUD has moved the controls to the other side.
  settingsToken_ = Settings::changed.Add([self](const Settings::Change& change) {
    if (LargeControls* c = self.get(); c && change.kind == Settings::Change::Kind::Side) c->Apply();
  });
}

void LargeControls::OnDestroy() {
  AidSettings::changed.Remove(aidsToken_);
  Settings::changed.Remove(settingsToken_);
}

void LargeControls::OnEnable() { Apply(); }

void LargeControls::Apply() {
  const HudManager* hud = GetComponent<HudManager>();
  if (!hud) return;
  float scale = AidSettings::On(AidSettings::Switch::LargeControls) ? kLargeScale : 1.0f;
  for (const engine::ObjectHandle& h : {hud->SteeringWheel, hud->ArrowBtns, hud->GasBtn, hud->BrakeBtn, hud->GearBox, hud->ControlSwitch}) {
    engine::GameObject* o = h.get();
    auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    // Grow away from the screen edge the control stands at: its pivot on that edge.
    engine::Vec2 middle = (rect->anchorMin + rect->anchorMax) * 0.5f;
    rect->pivot = {middle.x < 0.5f ? 0.0f : 1.0f, middle.y < 0.5f ? 0.0f : 0.5f};
    if (auto* press = o->GetComponent<PressScale>()) press->SetBaseScale(scale);
    else o->transform().SetLocalScale({scale, scale, 1});
  }
}
