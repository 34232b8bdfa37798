#include "level/ArrowMove.h"

void ArrowMove::FixedUpdate() {
  // Absolute, not accumulated: the offset is the same for the same clock reading, whatever the steps.
  TileOffset.x = float(engine::Time::time() * double(scrollSpeed));
  if (arrowMat) arrowMat->mainTextureOffset = TileOffset;
}
