// Builds a level scene's templates from the descriptions of its checked level file
// (content/level_file.h): the objects, their engine parts and their game components.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/level_file.h"
#include "platform/engine.h"

namespace content {

// Objects of the level scene that level data may refer to as "scene:NAME".
using SceneObjects = std::map<std::string, engine::ObjectHandle, std::less<>>;

// Builds one object (and its subtree) from its description. `asTemplate` makes an object outside
// every scene; otherwise it is created in the active scene under `parent`.
engine::GameObject* BuildObject(const ObjectDesc& desc, engine::Transform* parent, bool asTemplate,
                                const SceneObjects& sceneObjects);
// The 20 level templates of a file, in file order.
std::vector<engine::ObjectHandle> BuildLevelTemplates(const LevelFile& file, const SceneObjects& sceneObjects);

}  // namespace content
