// The objects of the level scene that level data may refer to as "scene:NAME": the scene builds
// them, level files name them, the component kinds resolve them.
#pragma once

#include <string_view>

namespace content {

inline constexpr const char* kSceneLight = "Light";

inline bool IsSceneReferenceName(std::string_view name) { return name == kSceneLight; }

}  // namespace content
