#include "notifications/noti_destroyer.h"

// A notice shown again starts a fresh countdown, not the rest of the last one.
void noti_destroyer::Awake() { SetStopsDelaysWhenHidden(true); }

void noti_destroyer::OnEnable() {
  if (!isfalseonly) return;
  Invoke("Hide", DestroyAfter, [this] { gameObject()->SetActive(false); });
}
