/*
 * Plays parsed input commands on a running game and prints timestamped lines about them. Each call
 * of Apply first runs the commands that have fallen due, then tries to give a car to the autopilot
 * if a command asked for it, then releases held objects whose time is up. The index of the next
 * command, the open holds and the autoplay request carry over from call to call.
 */
#include "app/game_script.h"

#include "app/script_touch.h"

#include <fmt/format.h>

#include <cstdio>

#include "level/Autopilot.h"
#include "level/GameManager.h"
#include "level/HudManager.h"
#include "platform/printable_text.h"
#include "platform/time.h"

namespace cli {

namespace {

std::string_view ClickName(engine::ClickResult r) {
  switch (r) {
    case engine::ClickResult::Clicked:
      return "clicked";
    case engine::ClickResult::NotFound:
      return "no active object of that name";
    case engine::ClickResult::NoHandler:
      return "nothing to press there";
    case engine::ClickResult::NotInteractable:
      return "not pressable";
  }
  return "?";
}

}  // namespace

void GameScript::Apply(double now) {
  // Stops at the first command not yet due, so the list must be in time order. The 1e-9 still
  // admits a command when summed frame times land a hair below its time.
  for (; next_ < commands_.size() && commands_[next_].time <= now + 1e-9; ++next_) Run(commands_[next_], now);
  EngageAutopilotWhenACarIsThere(now);
  std::erase_if(holds_, [&](const Hold& h) {
    // Tested after the commands, so a hold shorter than a frame is pressed and released in one
    // call: 0.01 s from 1.00, met at now = 1.02, ended at 1.01.
    if (h.until > now + 1e-9) return false;
    ui_.ReleaseByName(h.name);
    return true;
  });
}

void GameScript::Run(const InputCommand& c, double now) {
  GameManager* gm = GameManager::gm.get();
  CarController* car = gm ? gm->PlayerController.get() : nullptr;
  switch (c.kind) {
    case InputCommand::Kind::Throttle:
    case InputCommand::Kind::Brake:
    case InputCommand::Kind::Steer:
      // Driving without a car is reported and dropped; only autoplay waits for one to appear.
      if (!car) {
        fmt::print("t={:.2f} line {}: no car to drive\n", now, c.line);
      } else if (c.kind == InputCommand::Kind::Throttle) {
        car->input.throttle = c.value;
      } else if (c.kind == InputCommand::Kind::Brake) {
        car->input.brake = c.value;
      } else {
        car->input.steering = c.value;
      }
      break;
    case InputCommand::Kind::Gear:
      HudManager::PressGear();
      break;
    case InputCommand::Kind::Press: {
      // Asked before the click, which may itself change what lies over the object.
      std::string covered = CoveredNotice(ui_, c.name);
      engine::ClickResult r = ui_.ClickByName(c.name);
      fmt::print("t={:.2f} press {}: {}{}\n", now, engine::PrintableText(c.name), ClickName(r), covered);
      break;
    }
    case InputCommand::Kind::Tap:
      fmt::print("t={:.2f} {}\n", now, engine::PrintableText(ScriptTap(c, ui_, &input_)));
      break;
    case InputCommand::Kind::Hold:
      if (ui_.PressByName(c.name)) {
        // Counted from the command's own time, not from the frame that ran it.
        holds_.push_back({c.name, c.time + c.seconds});
      } else {
        fmt::print("t={:.2f} hold {}: no active object of that name\n", now, engine::PrintableText(c.name));
      }
      break;
    case InputCommand::Kind::Back:
      input_.QueueBack();
      fmt::print("t={:.2f} back\n", now);
      break;
    case InputCommand::Kind::Autoplay:
      // Taken up by the next level car that appears (at once when a level is running).
      autoplayRequested_ = true;
      break;
  }
  std::fflush(stdout);
}

void GameScript::EngageAutopilotWhenACarIsThere(double now) {
  if (!autoplayRequested_) return;
  GameManager* gm = GameManager::gm.get();
  engine::GameObject* car = gm ? gm->Player.get() : nullptr;
  if (!car) return;
  // Cleared before the attempt, so a failure is printed once and not repeated at every call.
  autoplayRequested_ = false;
  bool engaged = Autopilot::Engage(*car) != nullptr;
  fmt::print("t={:.2f} autoplay: {}\n", now, engaged ? "the autopilot drives" : "the autopilot could not take the car");
}

void PrintSceneLoaded(const engine::Scene& scene) {
  fmt::print("t={:.2f} scene {} {}\n", engine::Time::realtimeSinceStartup(), scene.buildIndex, scene.name);
  std::fflush(stdout);
}

void PrintLevelEvent(const LevelEvent& e) {
  fmt::print("t={:.2f} {} coins={}\n", engine::Time::realtimeSinceStartup(), LevelEventName(e.kind), e.coins);
  std::fflush(stdout);
}

}  // namespace cli
