// Small steps that every menu component repeats besides those of platform/object_helpers.h:
// switching a button's draw-order override, reaching the ad manager.
#pragma once

#include <string>

#include "ads/AdsManager_AdmobMediation.h"
#include "platform/engine.h"
#include "platform/object_helpers.h"
#include "platform/ui_widgets.h"

namespace menu {

// A button lifted above the tutorial's dimming layer carries a nested canvas that overrides the
// draw order; switching the override off puts it back in its place.
inline void SetDrawOrderOverride(const engine::ObjectHandle& object, bool on) {
  if (engine::GameObject* o = object.get())
    if (auto* canvas = o->GetComponent<engine::Canvas>()) canvas->overrideSorting = on;
}

// The ad manager, or null while there is none: every ad step is then skipped.
inline AdsManager_AdmobMediation* Ads() { return AdsManager_AdmobMediation::Instance(); }

}  // namespace menu
