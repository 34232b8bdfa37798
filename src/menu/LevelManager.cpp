/*
 * Pages through the level panels listed by the LevelInfo that Start finds. Forward and Backward
 * move one shared counter, swap the two pages involved and then adjust the arrow buttons at either
 * end.
 */
#include "menu/LevelManager.h"

#include "menu/MenuCalls.h"
#include "platform/wiring.h"

void LevelManager::Start() { CurrentLevel = GetComponentInChildren<LevelInfo>(true); }

int LevelManager::PageCount() const {
  LevelInfo* info = CurrentLevel.get();
  // Without a LevelInfo the count is 0, which also keeps ShowPage from dereferencing an empty
  // handle.
  return info ? int(info->levels.size()) : 0;
}

void LevelManager::ShowPage(int i, bool shown) {
  if (i >= 0 && i < PageCount()) engine::Show(CurrentLevel->levels[size_t(i)], shown);
}

void LevelManager::Forward() {
  int pages = PageCount();
  ++LevelPanelCounter;
  if (LevelPanelCounter < pages) {
    ShowPage(LevelPanelCounter, true);
    ShowPage(LevelPanelCounter - 1, false);
    engine::Show(backward, true);
  }
  // With three pages, going from page 1 to 2 makes 2 + 1 == 3, so the forward arrow disappears on
  // the last page.
  if (LevelPanelCounter + 1 == pages) {
    engine::Show(backward, true);
    engine::Show(forward, false);
  }
}

void LevelManager::Backward() {
  int old = LevelPanelCounter;
  --LevelPanelCounter;
  if (LevelPanelCounter >= 0) {
    ShowPage(old, false);
    ShowPage(LevelPanelCounter, true);
    engine::Show(forward, true);
  }
  // Tests the first page itself after the swap, so the back arrow goes once that page is showing.
  if (PageCount() > 0 && CurrentLevel->levels[0] && CurrentLevel->levels[0]->activeSelf()) {
    engine::Show(backward, false);
    engine::Show(forward, true);
  }
}

void LevelManager::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(forward, "forward");
  wiring.Need(backward, "backward");
}
