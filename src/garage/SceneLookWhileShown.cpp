/*
 * Swaps the global render settings on enable, holding the old ones in saved_ until disable.
 */
#include "garage/SceneLookWhileShown.h"

void SceneLookWhileShown::OnEnable() {
  saved_ = engine::RenderSettings::current();
  engine::RenderSettings::current() = look;
}

void SceneLookWhileShown::OnDisable() { engine::RenderSettings::current() = saved_; }
