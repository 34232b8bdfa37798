// The component kinds level data may put on an object ("components": [{"type": ...}]): for each
// kind, a check of its fields and the attach step that adds the component when a template is built.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace content {

// Resolves a reference field: "a/b" is a path below the level root, "scene:NAME" a scene object.
using ReferenceResolver = std::function<engine::GameObject*(std::string_view)>;

struct LevelComponentKind {
  std::string_view type;
  // Empty when the fields are fine; otherwise the reason. Reference fields are listed by `references`.
  std::string (*check)(const nlohmann::json& params);
  void (*attach)(engine::GameObject& object, const nlohmann::json& params, const ReferenceResolver& resolve);
  // Names of the fields that hold object references (each must resolve when the level is built).
  std::vector<std::string> references;
};

// The kind of that type name, or null.
const LevelComponentKind* FindLevelComponentKind(std::string_view type);

}  // namespace content
