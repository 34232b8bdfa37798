/*
 * Each frame this colours the label from the time left and drives both the tick and the swelling
 * from one phase, beat_, so they stay together.
 */
#include "level/ClockWarning.h"

#include <cmath>

#include "level/GameManager.h"
#include "platform/ui_widgets.h"
#include "settings/SoundsManager.h"

void ClockWarning::Update() {
  GameManager* level = GameManager::gm.get();
  engine::GameObject* text = label.get();
  if (!level || !text) return;
  bool warn = Warns(level->LvlTime);
  if (auto* t = text->GetComponent<engine::Text>()) t->color = warn ? warning : normal;
  // A beat a second while it warns, each with a tick; still otherwise.
  bool running = warn && !level->timeCheck && level->LvlTime > 0;
  float before = beat_;
  beat_ = running ? beat_ + engine::Time::deltaTime() : 0;
  // A zero phase ticks at once; later ticks come as beat_ passes a whole second, such as 0.98 to
  // 1.01.
  if (running && (before == 0 || std::floor(beat_) > std::floor(before)))
    if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->PlayByName("clock tick");
  float s = 1 + (warn ? 0.08f * std::max(0.0f, std::cos(beat_ * 6.2832f)) : 0);
  transform().SetLocalScale({s, s, 1});
}
