#include "content/LevelScenery.h"

#include "content/level_look.h"
#include "level/ChangeEnviroment.h"

void LevelScenery::Awake() {
  // A level that draws its building look dresses every building round it.
  const ChangeEnviroment* look = GetComponentInChildren<ChangeEnviroment>(true);
  engine::Vec3 at = transform().position();
  content::BuildLevelScenery(at + groundMin, at + groundMax, look ? look->BuildingRendrer : nullptr);
}

namespace content {

void AddLevelScenery(engine::GameObject& level) {
  // The streets at ground level, not bridges and upper decks.
  bool found = false;
  engine::Vec3 lo(0), hi(0);
  for (engine::MeshRenderer* r : level.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (!r->mesh || r->mesh->name != kRoadMesh) continue;
    engine::Bounds b = r->worldBounds();
    if (b.max.y >= kGroundRoadTop) continue;
    lo = found ? glm::min(lo, b.min) : b.min;
    hi = found ? glm::max(hi, b.max) : b.max;
    found = true;
  }
  if (!found) return;
  auto* scenery = level.AddComponent<LevelScenery>();
  engine::Vec3 at = level.transform().position();
  scenery->groundMin = lo - at;
  scenery->groundMax = hi - at;
}

}  // namespace content
