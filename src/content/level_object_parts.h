// The engine parts a level object description may carry besides game components: colliders, a
// rigid body, its renderer, a sound player and an animation player.
#pragma once

#include <memory>
#include <string>

#include "content/level_file.h"
#include "platform/animation.h"

namespace content {

// Empty when the animation description is usable; otherwise the reason.
std::string CheckAnimation(const nlohmann::json& animation);
// The first clip of a checked animation description (null when it has none).
std::shared_ptr<engine::AnimationClip> FirstClipOf(const nlohmann::json& animation);
// Adds the parts of `desc` (not its components, not its children) to `object`.
void AttachObjectParts(engine::GameObject& object, const ObjectDesc& desc);

}  // namespace content
