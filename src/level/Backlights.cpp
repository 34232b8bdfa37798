#include "level/Backlights.h"

#include "state/RunState.h"

engine::Handle<Backlights> Backlights::instance;
namespace {
const RunStateReset kBacklightsReset(Backlights::instance);
}  // namespace

namespace {

// The lamps glow in any light: the emission follows the colour so braking reads at a glance.
void Paint(engine::Material& m, engine::Color c) {
  m.color = c;
  m.emission = {c.r * 0.9f, c.g * 0.9f, c.b * 0.9f, 1};
}

}  // namespace

void Backlights::Awake() {
  instance = this;
  // The material is shared by every copy of the car: a new car starts with its lamps dim.
  DimLights();
}

void Backlights::BrightLights() {
  if (BackLights) Paint(*BackLights, BrightColor);
}

void Backlights::DimLights() {
  if (BackLights) Paint(*BackLights, DimColor);
}

void Backlights::ReverseOn() {
  if (engine::GameObject* light = ReverseLight.get()) light->SetActive(true);
}

void Backlights::ReverseOff() {
  if (engine::GameObject* light = ReverseLight.get()) light->SetActive(false);
}
