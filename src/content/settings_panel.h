// The settings panel, built the same way over a level and in the main menu: music and sound
// sliders ("MusicSlider", "SfxSlider"), the control side ("LeftBtn", "RightBtn") and the control
// kind ("SteeringBtn", "ArrowsBtn"), each option with its marked and unmarked indicator named after
// the Settings field, the accessibility switches ("LargeControlsBtn", "SafeSpotBtn", "SlowAssistBtn",
// AidSettings) and "BackBtn". The panel starts hidden.
#pragma once

#include "platform/engine.h"
#include "platform/ui_widgets.h"
#include "settings/Settings.h"

namespace content {

struct SettingsPanel {
  engine::GameObject* panel = nullptr;  // "SettingsPanel": holds Settings and SetQuality
  Settings* settings = nullptr;
  engine::Button* back = nullptr;  // by default closes the panel and runs Settings.Back
};

SettingsPanel BuildSettingsPanel(engine::Transform& parent);

}  // namespace content
