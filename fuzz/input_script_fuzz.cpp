// Input scripts: whatever the text, the parser gives commands in time order with values in their
// ranges, or refuses the script with the line it stopped at and no commands.
#include <cmath>

#include "app/input_script.h"
#include "fuzz/fuzz_driver.h"

namespace {

using cli::InputCommand;

// Takes one case through the parser. The result splits the checks: a refusal is tested for its
// shape and ends the case, an accepted script has each command tested in order.
void Run(std::string_view text) {
  cli::InputScriptResult r = cli::ParseInputScript(text);
  if (r.error) {
    fuzz::Check(r.commands.empty(), "a refused script gives no commands");
    fuzz::Check(r.error->starts_with("line "), "a refusal names its line");
    return;
  }
  // Starting at 0 makes the first comparison refuse a negative time as well; equal times pass, so
  // two commands may share a moment.
  double last = 0;
  int lastLine = 0;
  for (const InputCommand& c : r.commands) {
    // NaN would already fail the comparison, but +inf would pass it, hence isfinite.
    fuzz::Check(std::isfinite(c.time) && c.time >= last, "times are finite and never go back");
    fuzz::Check(c.line > lastLine, "one command a line, in order");
    last = c.time;
    lastLine = c.line;
    switch (c.kind) {
      case InputCommand::Kind::Throttle:
      case InputCommand::Kind::Brake:
        fuzz::Check(c.value >= 0 && c.value <= 1, "pedals lie in 0..1");
        break;
      case InputCommand::Kind::Steer:
        fuzz::Check(c.value >= -1 && c.value <= 1, "steering lies in -1..1");
        break;
      case InputCommand::Kind::Hold:
        fuzz::Check(std::isfinite(c.seconds) && c.seconds > 0, "a hold lasts a positive time");
        // A hold needs a name just as a press does, so it goes on into that check.
        [[fallthrough]];
      case InputCommand::Kind::Press:
        fuzz::Check(!c.name.empty(), "a press names what it presses");
        break;
      case InputCommand::Kind::Tap:
        fuzz::Check(!c.name.empty() || (c.x >= 0 && c.y >= 0), "a tap names an object or a pixel in the window");
        break;
      default:
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::Target target;
  target.name = "input_script";
  // ReadSeed gives an empty string for a file it cannot read, so the run then goes on with an
  // empty seed in its place.
  target.seeds = {fuzz::ReadSeed(CURBSIDE_ASSET_DIR "/demo/headless_demo.txt"),
                  "# a comment\n0 throttle 0.5\n0.5 steer -1\n1 brake 1 # stop\n\n2 gear\n2.5 hold GasBtn 1.5\n"
                  "3 press PauseBtn\n4 back\n5 autoplay\n",
                  "0 press SettingsBtn\n1 press ArrowsBtn\n1.5 press BackBtn\n2 throttle 0.5\n"};
  // The numbers sit at the edges of double and of the ranges: 1e308 still fits, 1e309 overflows,
  // 1e-400 underflows, and 1.0000001 is just past a full pedal.
  target.dictionary = {"throttle", "brake", "steer", "gear", "press", "hold", "back", "autoplay", "#", "\n",
                       "\r\n", "1e308", "1e309", "-0", "nan", "inf", "0x1", "1e-400", "99999999999999999999",
                       "-1", "1.0000001", " "};
  target.maxBytes = 64 << 10;
  target.run = Run;
  return fuzz::Main(argc, argv, std::move(target));
}
