/*
 * Hides the object first, so it disappears even when no GameManager exists to take the loss.
 */
#include "level/AiFailCall.h"

#include "level/GameManager.h"

void AiFailCall::EndAnimation() {
  gameObject()->SetActive(false);
  if (GameManager* gm = GameManager::gm.get()) gm->LevelFailAi();
}
