/*
 * Each enabling starts a delayed call per set flag, to destroy or to deactivate the object.
 */
#include "level/Destroyer.h"

void Destroyer::OnEnable() {
  if (isDestructable) Invoke("Destruct", DestroyAfter, [this] { Destruct(); });
  if (isfalseonly) Invoke("OFF", DestroyAfter, [this] { OFF(); });
}

void Destroyer::Destruct() { engine::Destroy(gameObject()); }

void Destroyer::OFF() { gameObject()->SetActive(false); }
