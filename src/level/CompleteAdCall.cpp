/*
 * Runs a short timed sequence from Start: normal time scale, the ad, then the complete panel's
 * animation.
 */
#include "level/CompleteAdCall.h"

#include "level/GameManager.h"
#include "platform/animation.h"

void CompleteAdCall::Start() { StartCoroutine(Sequence()); }

engine::Routine CompleteAdCall::Sequence() {
  engine::Time::setTimeScale(1);
  co_await engine::WaitForSeconds(kAdDelay);
  compads();
  co_await engine::WaitForSeconds(kAnimationDelay);
  // Looked up only now, 0.65 + 0.22 = 0.87 s in; a missing manager, panel or animation ends the
  // sequence quietly.
  GameManager* gm = GameManager::gm.get();
  engine::GameObject* panel = gm ? gm->CompletePanel.get() : nullptr;
  if (auto* animation = panel ? panel->GetComponent<engine::Animation>() : nullptr) animation->SetEnabled(true);
}

void CompleteAdCall::compads() {
  if (GameManager* gm = GameManager::gm.get()) gm->ShowInterstitial();
}
