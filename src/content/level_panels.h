// The panels of the level scenes, with their buttons bound to GamePanelManager. Child layouts are
// fixed because the level controller and the HUD address them by index:
//   PausePanel     0 "Frame" (the card), 1 "AiPauseNotification", 2 "CoinsRow" (0 the coin label),
//                  3 "Buttons" (ResumeBtn, RestartBtn, MenuBtn)
//   CompletePanel  0 "Content" and 1 "DoubleCashContent", each: 0 "Title", 1 "Stars" (three stars,
//                  each with child 0 its label: finished, no crash, clean park),
//                  2 "RewardRow" (0 label), 3 "TotalRow" (0 label); 2 "Buttons" (NextBtn,
//                  DoubleCashBtn, MenuBtn); 3 "CoinsBar" (0 label: the coins after the reward)
//   FailPanel      0 "Content": 0 "Title", 1 "Message", 2 "BetRow" (0 label), 3 "TotalRow"
//                  (0 label), the two rows shown in the opponent scene only, then the cone,
//                  "ShowMeBtn" (shown once "show me" is offered) and the clock of a time-out;
//                  1 "AltContent";
//                  2 "Buttons" (RestartBtn, or RetryBtn in the opponent scene; SkipBtn, MenuBtn)
//   RevivePanel    0 "Content", 1 "Buttons" (ReviveBtn, GiveUpBtn)
// and the congratulation, the opening "READY?" panel of timed levels (ReadyBtn), the time-out
// notice, the no-parking warning, the crash-penalty popup (child 0 its label) and the opponent
// scene's not-enough-coins panel.
#pragma once

#include <vector>

#include "level/GamePanelManager.h"
#include "platform/engine.h"

namespace content {

struct LevelPanels {
  GamePanelManager* handlers = nullptr;
  engine::GameObject* pause = nullptr;
  engine::GameObject* revive = nullptr;
  engine::GameObject* congrats = nullptr;
  engine::GameObject* complete = nullptr;
  engine::GameObject* fail = nullptr;
  engine::GameObject* ready = nullptr;  // timed scene only, else null
  engine::GameObject* timerNotice = nullptr;
  engine::GameObject* noParking = nullptr;
  engine::GameObject* penaltyPopup = nullptr;
  engine::GameObject* noCoin = nullptr;  // opponent scene only, else null
  std::vector<engine::GameObject*> starRows;     // the rated stars: the congratulation's, the complete panel's
  engine::GameObject* congratsSubtitle = nullptr;
  engine::GameObject* showMe = nullptr;          // the fail panel's "show me" button
  // The fail panel's pictures of its cause: the cone of a crash and the clock of a time-out.
  engine::GameObject* failCrashPicture = nullptr;
  engine::GameObject* failClockPicture = nullptr;
};

// The notices that sit under the modal panels (popup, warnings), under `canvas`.
void BuildLevelNotices(engine::Transform& canvas, LevelPanels& out);
// The modal panels, under `canvas`, drawn in this order over the notices; all start hidden except
// the timed scene's READY panel, whose card shows the level's `timeLimit` (seconds) above its START
// button. GamePanelManager goes on its own object.
void BuildLevelModals(engine::Transform& canvas, int buildIndex, LevelPanels& out, float timeLimit = 0);

}  // namespace content
