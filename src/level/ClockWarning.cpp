/*
 * Colours the label while the level time calls for a warning and pulses the scale of this
 * component's own object; without a level or label it changes nothing.
 */
#include "level/ClockWarning.h"

#include <cmath>

#include "level/GameManager.h"
#include "platform/ui_widgets.h"

void ClockWarning::Update() {
  GameManager* level = GameManager::gm.get();
  engine::GameObject* text = label.get();
  if (!level || !text) return;
  bool warn = Warns(level->LvlTime);
  if (auto* t = text->GetComponent<engine::Text>()) t->color = warn ? warning : normal;
  // A beat a second while it warns; still otherwise.
  beat_ = warn && !level->timeCheck ? beat_ + engine::Time::deltaTime() : 0;
  // Negative cosines are cut off: the scale is 1.08 at beat 0 and 1 from 0.25 to 0.75.
  float s = 1 + (warn ? 0.08f * std::max(0.0f, std::cos(beat_ * 6.2832f)) : 0);
  transform().SetLocalScale({s, s, 1});
}
