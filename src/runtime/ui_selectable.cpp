// Selectable state shared by buttons and sliders, and the Button's events.
#include <algorithm>

#include "platform/ui_widgets.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// [SECTION] Selectable

bool Selectable::IsInteractable() const {
  // The component's own switch comes first, then the CanvasGroups on this object and up through
  // its parents, nearest first.
  if (!interactable) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
      // A disabled group has no say: neither its interactable flag nor its ignoreParentGroups is
      // read.
      if (!group->enabled()) continue;
      if (!group->interactable) return false;
      // Tested after interactable, so a group that ignores its parents can still block its own
      // children; it only stops groups further up from doing so.
      if (group->ignoreParentGroups) return true;
    }
  }
  return true;
}

SelectionState Selectable::currentState() const {
  // Disabled wins over Pressed, so a widget switched off while held shows as Disabled.
  if (!IsInteractable()) return SelectionState::Disabled;
  return isPressed() ? SelectionState::Pressed : SelectionState::Normal;
}

Graphic* Selectable::lookTarget() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData& data) {
  if (!IsInteractable()) return;
  std::vector<int>& held = held_.value;
  // A repeated down of a pointer already held is dropped, so OnPress runs once per hold. Each
  // pointer has its own entry, so two fingers give two presses.
  if (std::find(held.begin(), held.end(), data.pointerId) != held.end()) return;
  held.push_back(data.pointerId);
  OnPress(data);
}

// Interactability is not asked here: a widget switched off while held still gets its OnRelease. A
// pointer refused at the down has no entry, so its up does nothing.
void Selectable::OnPointerUp(const PointerEventData& data) {
  std::vector<int>& held = held_.value;
  auto it = std::find(held.begin(), held.end(), data.pointerId);
  if (it == held.end()) return;
  held.erase(it);
  OnRelease(data);
}

// Forgets the holds without calling OnRelease; an up that comes later finds no entry and returns
// early.
void Selectable::OnDisable() { held_.value.clear(); }

// ---------------------------------------------------------------------------------------------
// [SECTION] Button

void Button::OnPointerClick(const PointerEventData& /*data*/) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPress(const PointerEventData& /*data*/) { onPressed.Invoke(); }

void Button::OnRelease(const PointerEventData& /*data*/) { onReleased.Invoke(); }

// ---------------------------------------------------------------------------------------------
// [SECTION] EventTrigger

EventTrigger::Entry& EventTrigger::Add(EventTriggerType eventID) {
  triggers.push_back({eventID, {}});
  return triggers.back();
}

void EventTrigger::Run(EventTriggerType kind, const PointerEventData& data) {
  // Handlers may change the list: run copies of the matching entries.
  std::vector<UiEvent<const PointerEventData&>> matching;
  for (const Entry& e : triggers)
    if (e.eventID == kind) matching.push_back(e.callback);
  for (const auto& callback : matching) callback.Invoke(data);
}

}  // namespace engine
