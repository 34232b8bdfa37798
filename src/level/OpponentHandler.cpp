/*
 * Writes the current bet once at the start, then swaps in a random picture and name whenever the
 * timer passes the delay while Aiplaying is set.
 */
#include "level/OpponentHandler.h"

#include <string>

#include "level/GamePanelManager.h"
#include "menu/MainMenuManager.h"
#include "platform/random.h"
#include "platform/ui_widgets.h"

void OpponentHandler::Start() {
  if (engine::GameObject* label = BettingText.get())
    if (auto* text = label->GetComponent<engine::Text>()) text->text = std::to_string(MainMenuManager::CurrentBet);
}

void OpponentHandler::Update() {
  if (!GamePanelManager::Aiplaying) return;
  // With 0.1 s frames and a delay of 0.25, three frames add up to 0.3 and the fourth shuffles.
  if (timeElapsed > delay) {
    if (!avatars.empty())
      if (auto* image = GetComponent<engine::UiImage>())
        image->texture = avatars[size_t(engine::Random::Range(0, int(avatars.size())))];
    if (!Ainames.empty() && transform().childCount() > 0)
      if (auto* label = transform().GetChild(0)->gameObject()->GetComponent<engine::Text>())
        label->text = Ainames[size_t(engine::Random::Range(0, int(Ainames.size())))];
    timeElapsed = 0;
  } else {
    timeElapsed += float(engine::Time::deltaTime());
  }
}
