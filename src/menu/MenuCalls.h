// Small steps that every menu component repeats: showing a scene object that may be absent, writing
// a label, switching a button's draw-order override, reaching the ad manager.
#pragma once

#include <string>

#include "ads/AdsManager_AdmobMediation.h"
#include "platform/engine.h"
#include "platform/ui_widgets.h"

namespace menu {

// Shows or hides the object; an object the scene did not set is skipped.
inline void SetShown(const engine::ObjectHandle& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

inline bool IsShown(const engine::ObjectHandle& object) {
  engine::GameObject* o = object.get();
  return o && o->activeInHierarchy();
}

inline void SetLabel(const engine::Handle<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.get()) t->text = std::move(text);
}

// The text label of an object or of its first descendant that has one.
inline engine::Text* LabelOf(engine::GameObject* object) {
  return object ? object->GetComponentInChildren<engine::Text>(true) : nullptr;
}

// A button lifted above the tutorial's dimming layer carries a nested canvas that overrides the
// draw order; switching the override off puts it back in its place.
inline void SetDrawOrderOverride(const engine::ObjectHandle& object, bool on) {
  if (engine::GameObject* o = object.get())
    if (auto* canvas = o->GetComponent<engine::Canvas>()) canvas->overrideSorting = on;
}

// The ad manager, or null while there is none: every ad step is then skipped.
inline AdsManager_AdmobMediation* Ads() { return AdsManager_AdmobMediation::Instance(); }

}  // namespace menu
