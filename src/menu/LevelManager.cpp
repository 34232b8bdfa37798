#include "menu/LevelManager.h"

#include "menu/MenuCalls.h"

void LevelManager::Start() { CurrentLevel = GetComponentInChildren<LevelInfo>(true); }

int LevelManager::PageCount() const {
  LevelInfo* info = CurrentLevel.get();
  return info ? int(info->levels.size()) : 0;
}

void LevelManager::ShowPage(int i, bool shown) {
  if (i >= 0 && i < PageCount()) menu::SetShown(CurrentLevel->levels[size_t(i)], shown);
}

void LevelManager::Forward() {
  int pages = PageCount();
  ++LevelPanelCounter;
  if (LevelPanelCounter < pages) {
    ShowPage(LevelPanelCounter, true);
    ShowPage(LevelPanelCounter - 1, false);
    menu::SetShown(backward, true);
  }
  if (LevelPanelCounter + 1 == pages) {
    menu::SetShown(backward, true);
    menu::SetShown(forward, false);
  }
}

void LevelManager::Backward() {
  int old = LevelPanelCounter;
  --LevelPanelCounter;
  if (LevelPanelCounter >= 0) {
    ShowPage(old, false);
    ShowPage(LevelPanelCounter, true);
    menu::SetShown(forward, true);
  }
  if (PageCount() > 0 && CurrentLevel->levels[0] && CurrentLevel->levels[0]->activeSelf()) {
    menu::SetShown(backward, false);
    menu::SetShown(forward, true);
  }
}
