#include "level/ChangeEnviroment.h"

#include "state/PrefKeys.h"

void ChangeEnviroment::Start() { Changebuildings(); }

void ChangeEnviroment::Changebuildings() {
  // The list holds the snow look and at least one variant; a shorter one has nothing to draw from.
  if (BuildingTexrture.size() < 2) return;
  int a = engine::Random::Range(1, int(BuildingTexrture.size()));
  if (engine::PlayerPrefs::GetString(PrefKeys::Mode) == ModeNames::SnowMode) {
    if (BuildingRendrer) BuildingRendrer->mainTexture = BuildingTexrture[0];
    return;
  }
  if (BuildingRendrer) BuildingRendrer->mainTexture = BuildingTexrture[size_t(a)];
  engine::GameObject* lightObject = SceneLight.get();
  auto* light = lightObject ? lightObject->GetComponent<engine::Light>() : nullptr;
  if (!light) return;
  if (a == 2 || a == 4) {
    light->color = {0.5f, 0.5f, 0.5f, 1};
    light->intensity = 0.75f;
  } else {
    light->intensity = 1;
  }
}
