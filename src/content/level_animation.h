// The animation player's description on a level object ("animation": {"clips": [...]}): its check
// and the clips it makes (their events bound to the level's components).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation.h"

namespace content {

// Empty when the animation description is usable; otherwise the reason.
std::string CheckAnimation(const nlohmann::json& animation);
// The clips of a checked animation description; on a fault none, and the reason in `error`.
std::vector<std::shared_ptr<engine::AnimationClip>> BuildLevelAnimationClips(const nlohmann::json& animation,
                                                                             std::string* error);
// The first clip of a checked animation description (null when it has none).
std::shared_ptr<engine::AnimationClip> FirstClipOf(const nlohmann::json& animation);

}  // namespace content
