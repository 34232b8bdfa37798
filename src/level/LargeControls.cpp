#include "level/LargeControls.h"

#include <algorithm>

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
  auto rectOf = [](const engine::ObjectHandle& h) {
    engine::GameObject* o = h.get();
    return o ? o->GetComponent<engine::RectTransform>() : nullptr;
  };
  auto setScale = [scale](engine::RectTransform& rect) {
    if (auto* press = rect.GetComponent<PressScale>()) press->SetBaseScale(scale);
    else rect.transform().SetLocalScale({scale, scale, 1});
  };
  for (const engine::ObjectHandle& h : {hud->SteeringWheel, hud->ArrowBtns, hud->ControlSwitch}) {
    engine::RectTransform* rect = rectOf(h);
    if (!rect) continue;
    // Grow away from the screen edge the control stands at: its pivot on that edge.
    engine::Vec2 middle = (rect->anchorMin + rect->anchorMax) * 0.5f;
    rect->pivot = {middle.x < 0.5f ? 0.0f : 1.0f, middle.y < 0.5f ? 0.0f : 0.5f};
    setScale(*rect);
  }
  // The pedals grow together from the bottom corner they stand in, so that they stay side by side.
  engine::RectTransform* gas = rectOf(hud->GasBtn);
  float gasTop = 0;  // anchor fraction of the grown gas pedal's top
  for (engine::RectTransform* rect : {gas, rectOf(hud->BrakeBtn)}) {
    if (!rect) continue;
    engine::Vec2 size = rect->anchorMax - rect->anchorMin;
    float cornerX = (rect->anchorMin.x + rect->anchorMax.x) * 0.5f < 0.5f ? 0.0f : 1.0f;
    if (size.x > 0 && size.y > 0) rect->pivot = {(cornerX - rect->anchorMin.x) / size.x, -rect->anchorMin.y / size.y};
    setScale(*rect);
    if (rect == gas) gasTop = rect->anchorMax.y * scale;
  }
  // The gear box above the gas pedal grows upward from where the grown pedal ends.
  if (engine::RectTransform* gear = rectOf(hud->GearBox)) {
    engine::Vec2 middle = (gear->anchorMin + gear->anchorMax) * 0.5f;
    gear->pivot = {middle.x < 0.5f ? 0.0f : 1.0f, 0.0f};
    setScale(*gear);
    float lift = std::max(0.0f, gasTop + kGap - gear->anchorMin.y);
    const auto* parent = gear->transform().parent();
    auto* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    float height = parentRect ? parentRect->rect().height : 0;
    engine::Vec3 at = gear->transform().localPosition();
    gear->transform().SetLocalPosition({at.x, scale > 1 ? lift * height : 0.0f, at.z});
  }
}