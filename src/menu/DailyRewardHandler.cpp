/*
 * Keeps the daily strip in step with the stored DayCounter. OnEnable collects the day tiles,
 * readies the claim button and lights the current day's border; claimReward uses the tile count
 * from that pass and advances the counter.
 */
#include "menu/DailyRewardHandler.h"

#include "menu/MenuCalls.h"
#include "menu/UiAnimation.h"
#include "platform/wiring.h"
#include "state/PrefKeys.h"

namespace {
// The strip's tables hold fewer entries than the days a counter can reach; a day without an entry
// shows nothing.
void ShowEntry(const std::vector<engine::ObjectHandle>& table, int i, bool shown) {
  if (i >= 0 && i < int(table.size())) engine::Show(table[size_t(i)], shown);
}
}  // namespace

void DailyRewardHandler::OnEnable() {
  // Rebuilt on every enable; without the clear the tiles would be added again each time.
  Days.clear();
  if (engine::GameObject* strip = Day.get())
    for (int i = 0; i < strip->transform().childCount(); ++i)
      Days.push_back(strip->transform().GetChild(i)->gameObject());
  if (engine::GameObject* button = rewardBtn.get()) {
    if (auto* pressable = button->GetComponent<engine::Button>()) pressable->interactable = true;
    if (auto* animation = button->GetComponent<UiAnimation>()) animation->SetEnabled(true);
  }
  ShowEntry(YellowBorders, engine::PlayerPrefs::GetInt(PrefKeys::DayCounter), true);
}

void DailyRewardHandler::claimReward() {
  int d = engine::PlayerPrefs::GetInt(PrefKeys::DayCounter);
  if (d > int(Days.size())) return;
  // A claim at counter 2 hides border 2, shows clock 3 and stores 3. Border 3 is lit by the next
  // OnEnable, which reads the stored value.
  ShowEntry(YellowBorders, d, false);
  ShowEntry(TimerClocks, d + 1, true);
  engine::PlayerPrefs::SetInt(PrefKeys::DayCounter, d + 1);
}

void DailyRewardHandler::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(rewardBtn, "rewardBtn");
  wiring.Need(Day, "Day");
  wiring.NeedEach(YellowBorders, "YellowBorders");
  wiring.NeedEach(TimerClocks, "TimerClocks");
}
