/*
 * Plays one level on a headless in-process host and reports how it ended. The shared run state is
 * reset and the wall clock pinned before the host starts; a level-event handler then fills in the
 * trial while the loop steps the runner. Afterwards the clock source is removed and the run state
 * reset again, so the next trial starts afresh.
 */
#include "app/autoplay_trial.h"

#include <chrono>

#include "app/game_host.h"
#include "content/game_start.h"
#include "content/level_cars.h"
#include "level/Autopilot.h"
#include "level/GameManager.h"
#include "level/LevelEvents.h"
#include "menu/MainMenuManager.h"
#include "platform/engine.h"
#include "state/GlobalManager.h"
#include "state/LevelRules.h"
#include "state/PrefKeys.h"
#include "state/RunState.h"

namespace cli {

AutoplayTrial PlayByAutopilot(const std::string& mode, int level, int car, const TrialSetUp& setUp) {
  AutoplayTrial trial;
  const ModeEntry* entry = LevelRules::FindMode(mode);
  if (!entry) {
    trial.outcome = "no mode " + mode;
    return trial;
  }
  ResetSharedRunState();
  engine::WallClock::SetSource([] { return engine::WallTime{} + std::chrono::milliseconds(250); });
  {
    // The inner scope destroys the host before the clock source is removed and the run state reset
    // below.
    GameHostOptions options = InProcessRun(0.02f);
    options.levelFile = setUp.levelFile;
    std::unique_ptr<GameHost> host = GameHost::Start(options).host;
    engine::HeadlessRunner& runner = host->runner();
    // The first outcome stands: later events can still add crashes but change neither the outcome
    // nor its time.
    int token = LevelEvents::Subscribe([&](const LevelEvent& e) {
      if (e.kind == LevelEvent::Kind::Crash) ++trial.crashes;
      if (!trial.outcome.empty()) return;
      if (e.kind == LevelEvent::Kind::Complete) trial.outcome = "complete";
      if (e.kind == LevelEvent::Kind::Fail) trial.outcome = "fail";
      if (e.kind == LevelEvent::Kind::AiFail) trial.outcome = "lost";
      if (!trial.outcome.empty()) trial.seconds = engine::Time::time();
    });
    engine::PlayerPrefs::SetInt(PrefKeys::Coins, 500);  // enough for an opponent's bet
    if (setUp.opponentCar >= 0) {
      // A retry after a lost race meets the same car again: the stored one.
      engine::PlayerPrefs::SetInt(PrefKeys::AiCar, setUp.opponentCar);
      GameManager::Aifailed = true;
    }
    std::string refused = content::StartLevel(mode, level, content::LevelCarTemplate(car));
    runner.Step();
    runner.Step();
    engine::GameObject* car = GameManager::gm ? GameManager::gm->Player.get() : nullptr;
    Autopilot* pilot = car && !setUp.playerIdle ? Autopilot::Engage(*car) : nullptr;
    if (car) {
      // The divisor matches the host's frame length, so the default 90 seconds gives 4500 steps,
      // not counting the two above.
      int steps = int(setUp.limitSeconds / 0.02);
      for (int i = 0; i < steps && trial.outcome.empty(); ++i) runner.Step();
      if (pilot) trial.plans = pilot->plansMade(), trial.problem = pilot->lastProblem();
      trial.finalY = car->transform().position().y;
    } else {
      trial.problem = refused.empty() ? "the level placed no car" : refused;
    }
    // A level that placed no car also ends here as "timeout"; `problem` then tells why.
    if (trial.outcome.empty()) trial.outcome = "timeout", trial.seconds = engine::Time::time();
    LevelEvents::Unsubscribe(token);
  }
  engine::WallClock::SetSource(nullptr);
  ResetSharedRunState();
  return trial;
}

}  // namespace cli
