// A timed input script played on a running game (`run --input` and the browser page's `?input=`),
// and the lines a run prints as it goes: scene changes and level events.
#pragma once

#include <string>
#include <vector>

#include "app/input_script.h"
#include "level/LevelEvents.h"
#include "platform/scene.h"
#include "runtime/input_system.h"
#include "runtime/ui_system.h"

namespace cli {

// Plays a script's commands as the run's time reaches them, through the same paths as a player's
// input: presses through the interface, the back button through the input system, driving on the car.
class GameScript {
 public:
  GameScript(std::vector<InputCommand> commands, engine::UiSystem& ui, engine::InputSystem& input)
      : commands_(std::move(commands)), ui_(ui), input_(input) {}

  // Runs the commands due by `now` (seconds of the run's unscaled time).
  void Apply(double now);

 private:
  struct Hold {
    std::string name;
    double until;
  };

  void Run(const InputCommand& c, double now);
  // The autopilot drives the level's car until the level ends; a later level needs another autoplay.
  void EngageAutopilotWhenACarIsThere(double now);

  std::vector<InputCommand> commands_;
  size_t next_ = 0;
  bool autoplayRequested_ = false;
  std::vector<Hold> holds_;
  engine::UiSystem& ui_;
  engine::InputSystem& input_;
};

// "t=TIME scene INDEX NAME" as a scene becomes active.
void PrintSceneLoaded(const engine::Scene& scene);
// "t=TIME EVENT coins=N" for each level event.
void PrintLevelEvent(const LevelEvent& e);

}  // namespace cli
