/*
 * Moves the tutorial pointers along by chaining click listeners. OnEnable switches the garage
 * camera off and listens on the start button; that click hides the first pointer and runs
 * ShowPointer, which switches the camera back on, shows the level pointer and listens on the
 * Classic button in turn. The Classic click drops that button's lift and swaps the level pointer
 * for the next one.
 */
#include "menu/TutorialManager.h"

#include "camera/GarageCamera.h"
#include "menu/MenuCalls.h"
#include "platform/wiring.h"

namespace {
engine::Button* ButtonOf(const engine::ObjectHandle& object) {
  engine::GameObject* o = object.get();
  return o ? o->GetComponent<engine::Button>() : nullptr;
}
}  // namespace

// GarrageCamBtn is not among the wiring checks below; a missing object or camera just skips the
// switch.
void TutorialManager::SetGarageCameraOn(bool on) {
  if (engine::GameObject* o = GarrageCamBtn.get())
    if (auto* camera = o->GetComponent<GarageCamera>()) camera->SetEnabled(on);
}

void TutorialManager::OnEnable() {
  SetGarageCameraOn(false);
  if (engine::Button* start = ButtonOf(StartBtn)) {
    start->onClick.AddListener(this, [self = engine::Handle<TutorialManager>(this)] {
      engine::Show(self->StartGesture, false);
      self->ShowPointer();
    });
  }
}

void TutorialManager::ShowPointer() {
  SetGarageCameraOn(true);
  engine::Show(LevelGesture, true);
  // This listener exists only once ShowPointer has run, so an earlier click on the Classic button
  // moves no pointer.
  if (engine::Button* classic = ButtonOf(ClassicModeBtn)) {
    classic->onClick.AddListener(this, [self = engine::Handle<TutorialManager>(this)] {
      menu::SetDrawOrderOverride(self->ClassicModeBtn, false);
      engine::Show(self->LevelGesture, false);
      engine::Show(self->NextGesture, true);
    });
  }
}

void TutorialManager::CheckWiring(engine::Wiring& wiring) const {
  wiring.Need(StartBtn, "StartBtn");
  wiring.Need(ClassicModeBtn, "ClassicModeBtn");
  wiring.Need(StartGesture, "StartGesture");
  wiring.Need(LevelGesture, "LevelGesture");
  wiring.Need(NextGesture, "NextGesture");
}
