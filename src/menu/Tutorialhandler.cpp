/*
 * Reads the stored tutorial value once at Start, where 0 counts as a first run, and sets the
 * overlay and the bar's place from it.
 */
#include "menu/Tutorialhandler.h"

#include "menu/MenuCalls.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"

void Tutorialhandler::Start() {
  bool firstRun = engine::PlayerPrefs::GetInt(PrefKeys::Tutorial) == 0;
  if (firstRun) engine::Show(tutorial, true);
  // Later siblings draw on top, so index 0 puts the bar beneath the others.
  if (engine::GameObject* bar = topbar.get()) bar->transform().SetSiblingIndex(firstRun ? 0 : 2);
}

void Tutorialhandler::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(tutorial, "tutorial");
  wiring.Need(topbar, "topbar");
}
