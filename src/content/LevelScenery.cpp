#include "content/LevelScenery.h"

#include "content/level_look.h"
#include "level/ChangeEnviroment.h"

void LevelScenery::Awake() {
  // A level that draws its building look dresses every building round it.
  const ChangeEnviroment* look = GetComponentInChildren<ChangeEnviroment>(true);
  engine::Vec3 at = transform().position();
  content::BuildLevelScenery(at + groundMin, at + groundMax, look ? look->BuildingRendrer : nullptr);
}
