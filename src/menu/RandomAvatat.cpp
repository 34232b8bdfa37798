/*
 * Draws a random picture and name whenever the summed frame time passes delay, which looks like a
 * running search. The two draws are independent, and the latest indexes stay in statics that other
 * code can read.
 */
#include "menu/RandomAvatat.h"

#include "menu/MainMenuManager.h"
#include "menu/MenuCalls.h"
#include "platform/wiring.h"
#include "state/RunState.h"

int RandomAvatat::spriteNo = 0;
int RandomAvatat::NameNo = 0;
namespace {
const RunStateReset kRandomAvatatReset(RandomAvatat::spriteNo, RandomAvatat::NameNo);
}  // namespace

// Read once, so CurrentBet must be set before this panel starts.
void RandomAvatat::Start() { engine::SetLabel(BettingText, std::to_string(MainMenuManager::CurrentBet)); }

void RandomAvatat::Update() {
  // The frame that picks adds no time of its own, so the real interval is a little longer than
  // delay.
  if (timeElapsed > delay) {
    PickOpponent();
    timeElapsed = 0;
  } else {
    timeElapsed += engine::Time::deltaTime();
  }
}

void RandomAvatat::PickOpponent() {
  if (!avatars.empty()) {
    spriteNo = engine::Random::Range(0, int(avatars.size()));
    if (auto* picture = GetComponent<engine::UiImage>()) picture->texture = avatars[size_t(spriteNo)];
  }
  if (!Ainames.empty()) {
    NameNo = engine::Random::Range(0, int(Ainames.size()));
    // The name label is expected on the first child; without one, NameNo has still been drawn.
    if (transform().childCount() > 0)
      if (auto* name = transform().GetChild(0)->gameObject()->GetComponent<engine::Text>())
        name->text = Ainames[size_t(NameNo)];
  }
}

void RandomAvatat::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(BettingText, "BettingText");
}
