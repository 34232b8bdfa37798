// The engine parts a level object description may carry besides game components: colliders, a
// rigid body, its renderer, a sound player and an animation player.
#pragma once

#include "content/level_file.h"
#include "platform/engine.h"

namespace content {

// Adds the parts of `desc` (not its components, not its children) to `object`.
void AttachObjectParts(engine::GameObject& object, const ObjectDesc& desc);

}  // namespace content
