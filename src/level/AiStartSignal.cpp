/*
 * Runs the countdown as a chain of delayed calls: Start resets the count, and Tick schedules
 * itself until the count reaches 0, then starts the opponent. With the default times "GO!" comes 2
 * + 3 * 1 = 5 seconds after Start.
 */
#include "level/AiStartSignal.h"

#include <string>

#include "level/AiManager.h"
#include "platform/ui_widgets.h"

void AiStartSignal::Start() {
  left_ = 3;
  Invoke("Tick", panelSeconds, [this] {
    if (AiManager* ai = AiManager::Instance.get())
      if (engine::GameObject* panel = ai->AiSelectionPanel.get()) panel->SetActive(false);
    Tick();
  });
}

// A null text hides the label and leaves its last words in place.
void AiStartSignal::Show(const char* text) {
  engine::GameObject* label = countdown.get();
  if (!label) return;
  label->SetActive(text != nullptr);
  if (auto* t = label->GetComponent<engine::Text>(); t && text) t->text = text;
}

void AiStartSignal::Tick() {
  if (left_ > 0) {
    // Counts 3, 2, 1 light lamps 0, 1, 2; with fewer than three lamps none is lit.
    size_t lamp = redLamps.size() >= 3 ? size_t(3 - left_) : redLamps.size();
    if (lamp < redLamps.size())
      if (engine::GameObject* o = redLamps[lamp].get()) o->SetActive(true);
    std::string n = std::to_string(left_--);
    Show(n.c_str());
    Invoke("Tick", stepSeconds, [this] { Tick(); });
    return;
  }
  Show("GO!");
  for (engine::ObjectHandle& red : redLamps)
    if (engine::GameObject* o = red.get()) o->SetActive(false);
  if (engine::GameObject* o = greenLamps.get()) o->SetActive(true);
  if (AiManager* ai = AiManager::Instance.get()) ai->StartOpponent();
  Invoke("HideCountdown", stepSeconds, [this] { Show(nullptr); });
}
