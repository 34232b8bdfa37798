#include "level/NoParking.h"

#include "level/GameManager.h"

void NoParking::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
  // Two car colliders may touch in one step; the zone is already gone after the first.
  if (!gameObject()->activeSelf()) return;
  if (GameManager* gm = GameManager::gm.get(); gm && gm->noParkingArea) gm->noParkingArea->SetActive(true);
  gameObject()->SetActive(false);
}
