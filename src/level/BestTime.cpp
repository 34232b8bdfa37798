/*
 * Times the level from GameManager's StartTime and keeps the lowest time per mode and level in the
 * preferences. The parking event freezes the running time, offers it as a record and refreshes the
 * labels.
 */
#include "level/BestTime.h"

#include <fmt/format.h>

#include "level/GameManager.h"
#include "level/LevelEvents.h"
#include "menu/MainMenuManager.h"
#include "platform/prefs.h"
#include "platform/ui_widgets.h"
#include "state/PrefKeys.h"

namespace {

std::string Key() { return PrefKeys::BestTime(engine::PlayerPrefs::GetString(PrefKeys::Mode), MainMenuManager::currentLevel); }

float Elapsed() {
  GameManager* level = GameManager::gm.get();
  return level ? float(engine::Time::time()) - level->StartTime : 0;
}

void SetText(const engine::ObjectHandle& label, const std::string& text) {
  if (engine::GameObject* o = label.get())
    if (auto* t = o->GetComponent<engine::Text>()) t->text = text;
}

}  // namespace

float BestTime::Stored() { return engine::PlayerPrefs::GetFloat(Key(), 0); }

// Zero stands for no record, so a time of 0 or less is refused, including the 0 that Elapsed gives
// without a GameManager. An equal time is no new best.
bool BestTime::Offer(float seconds) {
  float best = Stored();
  if (seconds <= 0 || (best > 0 && best <= seconds)) return false;
  engine::PlayerPrefs::SetFloat(Key(), seconds);
  return true;
}

std::string BestTime::Text(float seconds) { return fmt::format("{:.1f}s", seconds); }

void BestTime::ShowBest() {
  float best = Stored();
  SetText(bestLabel, best > 0 ? "BEST " + Text(best) : "BEST --");
}

void BestTime::Start() {
  ShowBest();
  if (engine::GameObject* o = newBest.get()) o->SetActive(false);
  // The callback holds a handle and not a bare pointer, so it can tell when the clock is gone.
  token_ = LevelEvents::Subscribe([self = engine::Handle<BestTime>(this)](const LevelEvent& e) {
    BestTime* clock = self.get();
    if (!clock || e.kind != LevelEvent::Kind::Parked || clock->parked_) return;
    clock->parked_ = true;
    clock->parkedAt_ = Elapsed();
    bool beat = Offer(clock->parkedAt_);
    // After Offer, so the label already shows a new record.
    clock->ShowBest();
    if (engine::GameObject* o = clock->newBest.get()) o->SetActive(beat);
  });
}

void BestTime::OnDestroy() {
  if (token_ >= 0) LevelEvents::Unsubscribe(token_);
}

void BestTime::Update() { SetText(runningLabel, Text(parked_ ? parkedAt_ : Elapsed())); }
