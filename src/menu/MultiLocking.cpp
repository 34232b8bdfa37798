/*
 * Opens the opponent mode's level panel once a single-player mode has enough stored levels, and
 * shows a notice until then. OnEnable and chekLock ask the same test, so the lock disappears
 * either when it is next shown or when it is pressed.
 */
#include "menu/MultiLocking.h"

#include <algorithm>

#include "menu/LevelPanelsOpening.h"
#include "menu/MenuCalls.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"

namespace {
constexpr int kLevelsToOpen = 10;
}

bool MultiLocking::Open() {
  return std::ranges::any_of(ModeNames::SinglePlayer, [](std::string_view mode) {
    // Counts are not added up across modes: 9 in one and 9 in another stay locked, while 10 in one
    // opens.
    return engine::PlayerPrefs::GetInt(PrefKeys::ModeLevels(mode)) >= kLevelsToOpen;
  });
}

void MultiLocking::OnEnable() {
  if (Open()) gameObject()->SetActive(false);
}

void MultiLocking::chekLock() {
  if (!Open()) {
    engine::Show(NotiPanel, true);
    LevelPanelsOpening::PointModeAtShownPage();
    return;
  }
  engine::Show(AiLevelPanle, true);
  gameObject()->SetActive(false);
}

void MultiLocking::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(NotiPanel, "NotiPanel");
  wiring.Need(AiLevelPanle, "AiLevelPanle");
}
