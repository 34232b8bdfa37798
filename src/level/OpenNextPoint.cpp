/*
 * On the player's touch, swaps points: hides the whole parent object, then shows the manager's
 * Secondpoint and nextthing, each only if set.
 */
#include "level/OpenNextPoint.h"

#include "level/GameManager.h"

void OpenNextPoint::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
  if (engine::Transform* parent = transform().parent()) parent->gameObject()->SetActive(false);
  if (GameManager* gm = GameManager::gm.get(); gm && gm->Secondpoint) gm->Secondpoint->SetActive(true);
  if (engine::GameObject* next = nextthing.get()) next->SetActive(true);
}
