#include "menu/GetMyName.h"

#include "state/PrefKeys.h"

void GetMyName::Awake() { instance = this; }

void GetMyName::Myname() {
  Name = gameObject()->name();
  engine::PlayerPrefs::SetString(PrefKeys::Mode, Name);
}
