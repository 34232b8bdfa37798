/*
 * Re-aims after the frame's game logic; does nothing without a target.
 */
#include "camera/LookAt.h"

void LookAt::LateUpdate() {
  if (engine::Transform* t = target.get()) transform().LookAt(t->position(), {0, 1, 0});
}
