#include "content/level_object_parts.h"

namespace content {

bool IsSceneReferenceName(std::string_view name) { return name == kSceneLight; }

std::string CheckAnimation(const nlohmann::json& animation) {
  if (!animation.is_object()) return "'animation' is not an object";
  return {};
}

void AttachObjectParts(engine::GameObject& object, const ObjectDesc& desc) {
  if (desc.visual) object.AddComponent<LevelVisual>()->desc = *desc.visual;
}

}  // namespace content
