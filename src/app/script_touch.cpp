/*
 * Tries a scripted tap on the interface first, and queues it as a game touch only if nothing there
 * takes it.
 */
#include "app/script_touch.h"

#include <fmt/format.h>

namespace cli {

namespace {
// A finger of its own, apart from the mouse (0) and the interface's scripted pointers.
constexpr int kTapFinger = 90;
}  // namespace

std::string ScriptTap(const InputCommand& c, engine::UiSystem& ui, engine::InputSystem* input) {
  engine::Vec2 at{c.x, c.y};
  std::string what = c.name.empty() ? fmt::format("tap {} {}", c.x, c.y) : fmt::format("tap {}", c.name);
  // A name overrides the coordinates, and an unresolved one returns before anything is tapped.
  if (!c.name.empty()) {
    std::optional<engine::Vec2> centre = ui.CentreOf(c.name);
    if (!centre) return what + ": no active object of that name";
    at = *centre;
  }
  if (engine::GameObject* reached = ui.Tap(at)) return fmt::format("{}: {}", what, reached->name());
  // Both phases share one finger id, so no later call has to end the touch; with null input the
  // returned text is the same.
  if (input) {
    input->QueueTouch(kTapFinger, engine::TouchPhase::Began, at);
    input->QueueTouch(kTapFinger, engine::TouchPhase::Ended, at);
  }
  return what + ": the 3D view";
}

std::string CoveredNotice(const engine::UiSystem& ui, std::string_view name) {
  engine::GameObject* cover = ui.CoveringObject(name);
  // The leading space lets the notice be appended directly to another message.
  return cover ? fmt::format(" (covered by {})", cover->name()) : std::string();
}

}  // namespace cli
